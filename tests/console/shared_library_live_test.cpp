/*
 * Loads real shared libraries through the system's loader and checks both the functions found and
 * the text kept when something is not found. A SharedLibrary is opened first, then asked for
 * functions by name, and Problem tells why either step failed. The Hamlib and PortAudio tests are
 * built only where their macros are set.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/platform/live/hamlib_library.h"
#include "console/platform/live/portaudio_library.h"
#include "console/platform/live/shared_library.h"
#include "console/platform/reason.h"

using namespace platform::live;

namespace {

using StringLength = std::size_t (*)(const char*);

TEST(SharedLibraryTest, AMissingLibraryKeepsTheLoadersReasonAndSaysWhatToInstall) {
    SharedLibrary library;
    EXPECT_FALSE(library.Open("libtalmir-not-installed.so.9", "the package libtalmir9"));
    // The text is the library name with the loader's own message, then "; install " and the second
    // argument of Open. The middle part ties this comparison to the loader's English wording.
    EXPECT_EQ(library.Problem(), "libtalmir-not-installed.so.9: cannot open shared object file: "
                                 "No such file or directory; install the package libtalmir9");
}

TEST(SharedLibraryTest, FindsAFunctionThatWorks) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libc.so.6", "no C library")) << library.Problem();
    // A symbol found by name carries no type. If StringLength did not match strlen, this would
    // still compile and the call below would be undefined.
    StringLength length = nullptr;
    ASSERT_TRUE(library.Find("strlen", length)) << library.Problem();
    EXPECT_EQ(length("talmir"), 6U);
}

TEST(SharedLibraryTest, AMissingFunctionIsNamedWithItsLibrary) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libc.so.6", "no C library"));
    StringLength length = nullptr;
    EXPECT_FALSE(library.Find("talmir_no_such_function", length));
    EXPECT_EQ(length, nullptr);
    // Only the two names are looked for, since the rest is the loader's wording.
    EXPECT_NE(library.Problem().find("libc.so.6"), std::string::npos) << library.Problem();
    EXPECT_NE(library.Problem().find("talmir_no_such_function"), std::string::npos)
        << library.Problem();
}

#if TALMIR_HAVE_HAMLIB
TEST(SharedLibraryTest, TheRigControlTableIsCompleteAndLoadedOnce) {
    char problem[platform::ReasonSize] = "";
    const HamlibFunctions* first = Hamlib(problem, sizeof problem);
    ASSERT_NE(first, nullptr) << problem;
    EXPECT_NE(first->rig_init, nullptr);
    EXPECT_NE(first->rig_set_debug_callback, nullptr);
    // The same address means the second call hands out the first table again.
    EXPECT_EQ(Hamlib(problem, sizeof problem), first);
}
#endif

#if TALMIR_HAVE_PORTAUDIO
TEST(SharedLibraryTest, TheSoundTableIsCompleteAndLoadedOnce) {
    char problem[platform::ReasonSize] = "";
    const PortAudioFunctions* first = PortAudio(problem, sizeof problem);
    ASSERT_NE(first, nullptr) << problem;
    EXPECT_NE(first->Pa_Initialize, nullptr);
    EXPECT_NE(first->Pa_Sleep, nullptr);
    EXPECT_EQ(PortAudio(problem, sizeof problem), first);
}
#endif

} // namespace
