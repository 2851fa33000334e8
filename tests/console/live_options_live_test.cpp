// The command line of the live program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/platform/live/live_options.h"
#include "live_options_support.h"

using namespace platform::live;

namespace {

// Takes the arguments by value and moves them on, so the tests can pass their constant table rows
// and still use them afterwards.
bool Parse(std::vector<std::string> arguments, LiveOptions& options, std::string& error) {
    return ParseLiveArguments(std::move(arguments), options, error);
}

} // namespace

// Mixes both spellings of an option with a value, "--name value" and "--name=value", with flags
// and plain arguments in one command line.
TEST(LiveOptionsTest, OptionsAndPositionalArguments) {
    LiveOptions options;
    std::string error;
    // The bare "--" ends the options, so the "--com1" after it is a plain argument and does not
    // ask for a value.
    ASSERT_TRUE(Parse({"--com2", "/dev/ttyUSB0", "SPDX", "--lpt1=/dev/parport0", "--tone",
                       "wav:out.wav", "--com4=none", "--lpt3", "record:lpt.log", "--key-test",
                       "--list-ports", "--list-voice", "--keyer-ptt=20:40", "--version", "--help",
                       "--", "--com1"},
                      options, error))
        << error;
    // Port N is stored at index N - 1, so --com2 fills com[1]. The neighbours that were not named
    // must stay unset.
    EXPECT_FALSE(options.com[0].set);
    EXPECT_TRUE(options.com[1].set);
    EXPECT_EQ(options.com[1].target, "/dev/ttyUSB0");
    EXPECT_FALSE(options.com[2].set);
    EXPECT_EQ(options.com[3].target, "none");
    EXPECT_EQ(options.lpt[0].target, "/dev/parport0");
    EXPECT_FALSE(options.lpt[1].set);
    EXPECT_EQ(options.lpt[2].target, "record:lpt.log");
    EXPECT_EQ(options.tone, "wav:out.wav");
    EXPECT_TRUE(options.keyTest);
    EXPECT_TRUE(options.listPorts);
    EXPECT_TRUE(options.listVoice);
    // The value 20:40 is split at the colon into the lead before it and the tail after it.
    EXPECT_EQ(options.keyerPtt.leadMs, 20);
    EXPECT_EQ(options.keyerPtt.tailMs, 40);
    EXPECT_TRUE(options.version);
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.positional, (std::vector<std::string>{"SPDX", "--com1"}));
}

TEST(LiveOptionsTest, Defaults) {
    LiveOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.tone, "auto");
    EXPECT_FALSE(options.keyTest || options.help || options.version || options.listPorts);
    EXPECT_TRUE(options.positional.empty());
    // A lone "-" is a plain argument although it starts like an option, while -h is the short form
    // of --help.
    ASSERT_TRUE(Parse({"-h", "-"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.positional, (std::vector<std::string>{"-"}));
}

TEST(LiveOptionsTest, TheCabrilloVersion) {
    LiveOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_FALSE(options.cabrillo3);
    ASSERT_TRUE(Parse({"--cabrillo", "3.0"}, options, error)) << error;
    EXPECT_TRUE(options.cabrillo3);
    // The same options object is used again, so this also shows that the flag goes back to false
    // after 3.0 had set it.
    ASSERT_TRUE(Parse({"--cabrillo=2.0"}, options, error)) << error;
    EXPECT_FALSE(options.cabrillo3);
}

TEST(LiveOptionsTest, ToneModes) {
    for (const char* tone : {"auto", "audio", "pcspkr", "none", "wav:a.wav"}) {
        SCOPED_TRACE(tone);
        LiveOptions options;
        std::string error;
        EXPECT_TRUE(Parse({"--tone", tone}, options, error)) << error;
        // The tone is kept as typed, with its "wav:" prefix. The voice option differs: it is split
        // into a backend and a path.
        EXPECT_EQ(options.tone, tone);
    }
}

// With no arguments the voice goes to audio and the PTT to the rig. Each row changes at most one
// of the two and checks that the other keeps its default.
TEST(LiveOptionsTest, VoiceAndPttModes) {
    struct Case {
        std::vector<std::string> arguments;
        VoiceBackend backend;
        const char* wavPath;
        bool pttOnRig;
    };
    const Case cases[] = {
        {{}, VoiceBackend::Audio, "", true},
        {{"--voice", "audio"}, VoiceBackend::Audio, "", true},
        {{"--voice=none"}, VoiceBackend::None, "", true},
        {{"--voice", "wav:out/v.wav"}, VoiceBackend::Wav, "out/v.wav", true},
        {{"--ptt", "none"}, VoiceBackend::Audio, "", false},
        {{"--ptt=rig"}, VoiceBackend::Audio, "", true},
    };
    for (const Case& row : cases) {
        // The first row has no arguments, so its first element must not be read for the label.
        SCOPED_TRACE(row.arguments.empty() ? "defaults" : row.arguments[0]);
        LiveOptions options;
        std::string error;
        ASSERT_TRUE(Parse(row.arguments, options, error)) << error;
        EXPECT_EQ(options.voice.backend, row.backend);
        EXPECT_EQ(options.voice.wavPath, row.wavPath);
        EXPECT_EQ(options.pttOnRig, row.pttOnRig);
    }
}

// The defaults are 100 ms before and 0 ms after. Setting one value leaves the other alone, as
// --ptt-tail=300 gives 100 and 300. Both ends of the range, 0 and 2000, are accepted.
TEST(LiveOptionsTest, ThePttDelayAndTail) {
    struct Case {
        std::vector<std::string> arguments;
        int leadMillis;
        int tailMillis;
    };
    const Case cases[] = {
        {{}, 100, 0},
        {{"--ptt-delay", "250"}, 250, 0},
        {{"--ptt-tail=300"}, 100, 300},
        {{"--ptt-delay=0", "--ptt-tail", "2000"}, 0, 2000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.arguments.empty() ? "defaults" : row.arguments[0]);
        LiveOptions options;
        std::string error;
        ASSERT_TRUE(Parse(row.arguments, options, error)) << error;
        EXPECT_EQ(options.pttTiming.leadMillis, row.leadMillis);
        EXPECT_EQ(options.pttTiming.tailMillis, row.tailMillis);
    }
}

TEST(LiveOptionsTest, ErrorsNameTheOption) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // A part of the expected error is enough, because the test searches for it inside the
        // whole message.
        const char* message;
    };
    // Ports stop at com4 and lpt3, so a higher number is reported as an unknown option and not as
    // a bad value. An empty value after "=" counts as a missing one, and a value that itself looks
    // like an option is refused in both spellings, with a space and with "=".
    const Case cases[] = {
        {"unknown long option", {"--colour"}, "unknown option --colour"},
        {"unknown short option", {"-x"}, "unknown option -x"},
        {"port beyond the map", {"--com5", "/dev/x"}, "unknown option --com5"},
        {"lpt beyond the map", {"--lpt4", "/dev/x"}, "unknown option --lpt4"},
        {"value missing at the end", {"--com1"}, "the option --com1 needs a value"},
        {"empty value", {"--tone="}, "the option --tone needs a value"},
        {"bad tone", {"--tone", "loud"}, "--tone takes auto, audio, pcspkr, wav:FILE or none"},
        {"wav without a file", {"--tone", "wav:"}, "--tone takes"},
        {"bad voice", {"--voice", "speaker"}, "--voice takes audio, wav:FILE or none"},
        {"voice wav without a file", {"--voice", "wav:"}, "--voice takes"},
        {"bad ptt", {"--ptt", "vox"}, "--ptt takes rig or none"},
        {"ptt without a value", {"--ptt"}, "the option --ptt needs a value"},
        {"ptt delay beyond 2 s", {"--ptt-delay", "2500"},
         "--ptt-delay takes milliseconds from 0 to 2000, not \"2500\""},
        {"ptt tail not a number", {"--ptt-tail", "1s"}, "--ptt-tail takes milliseconds"},
        {"ptt delay without a value", {"--ptt-delay"}, "the option --ptt-delay needs a value"},
        {"bad keyer PTT", {"--keyer-ptt", "50"},
         "--keyer-ptt takes LEAD:TAIL in ms (0 to 2550) or none"},
        {"keyer PTT beyond 2550 ms", {"--keyer-ptt=3000:0"}, "--keyer-ptt takes LEAD:TAIL"},
        {"flag with a value", {"--key-test=yes"}, "the option --key-test takes no value"},
        // A missing value does not take the next option for its value.
        {"next option as the value", {"--com1", "--tone", "none", "TEST"},
         "the option --com1 needs a value, not the option --tone"},
        {"bad Cabrillo version", {"--cabrillo", "3"}, "--cabrillo takes 2.0 or 3.0, not \"3\""},
        {"next option as the summary", {"--summary", "--help"},
         "the option --summary needs a value, not the option --help"},
        {"an option given with =", {"--lpt1=--x"}, "the option --lpt1 needs a value, not the option --x"},
        {"tone before an option", {"--tone", "--com1", "none"},
         "the option --tone needs a value, not the option --com1"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        LiveOptions options;
        // A fresh string for each row, so a message from an earlier row cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(Parse(row.arguments, options, error));
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

TEST(LiveOptionsTest, TheRadioOptions) {
    // Without hamlib the accepted rows could not be expected to parse, so the test is reported as
    // skipped instead of failed.
    if (!RigControlBuilt()) {
        GTEST_SKIP() << "this build has no rig control (hamlib was not found)";
    }
    struct Row {
        std::vector<std::string> arguments;
        // When this is false the model, path and baud of the row are not compared; the test then
        // asks only for a message.
        bool accepted;
        int model;
        const char* path;
        const char* baud;
    };
    // A --rigctld host without a port gets 4532 added, and the result is stored as model 2 with
    // host and port as its path. A --rig value is cut into model, device and an optional speed:
    // 1035:/dev/ttyUSB1:38400 gives 1035, /dev/ttyUSB1 and 38400. Refused are an empty host, the
    // ports 0 and 65536 just outside the valid range, words where numbers belong, a model without
    // a device, and both options together.
    const Row rows[] = {
        {{"--rigctld", "localhost"}, true, 2, "localhost:4532", ""},
        {{"--rigctld=127.0.0.1:4533"}, true, 2, "127.0.0.1:4533", ""},
        {{"--rig", "1035:/dev/ttyUSB1"}, true, 1035, "/dev/ttyUSB1", ""},
        {{"--rig", "1035:/dev/ttyUSB1:38400"}, true, 1035, "/dev/ttyUSB1", "38400"},
        {{"--rigctld", ":4532"}, false, 0, "", ""},
        {{"--rigctld", "host:0"}, false, 0, "", ""},
        {{"--rigctld", "host:65536"}, false, 0, "", ""},
        {{"--rigctld", "host:port"}, false, 0, "", ""},
        {{"--rig", "ic7300:/dev/ttyUSB0"}, false, 0, "", ""},
        {{"--rig", "1035"}, false, 0, "", ""},
        {{"--rig", "1035:/dev/ttyUSB0:fast"}, false, 0, "", ""},
        {{"--rig", "1:a", "--rigctld", "h"}, false, 0, "", ""},
        {{"--rigctld"}, false, 0, "", ""},
        {{"--rigctld", "--tone", "none", "TEST"}, false, 0, "", ""},
    };
    for (const Row& row : rows) {
        // The label adds the second argument when there is one, because many rows share the same
        // first argument.
        SCOPED_TRACE(row.arguments.front() + (row.arguments.size() > 1 ? " " + row.arguments[1] : ""));
        LiveOptions options;
        std::string error;
        EXPECT_EQ(Parse(row.arguments, options, error), row.accepted) << error;
        if (row.accepted) {
            EXPECT_TRUE(options.rig.set);
            EXPECT_EQ(options.rig.model, row.model);
            EXPECT_EQ(options.rig.path, row.path);
            // The speed stays text and is empty when the command line gives none.
            EXPECT_EQ(options.rig.baudRate, row.baud);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}
