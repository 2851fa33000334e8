// Loads arbitrary bytes as a contest's log file and scores it: any file must load (or be
// refused) without a crash, and every record read must pass the record check: texts within
// their fields, a band and a mode of the tables, a date and a time of digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/test/test_platform.h"
#include "core/log_store.h"
#include "core/log_table.h"
#include "core/program_reset.h"
#include "core/program_state.h"
#include "core/record_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::test::TestPlatform pc;
    pc.memory.SetLargestFreeBlock(100 * 40); // a table of 40 records
    ResetProgram();
    programState.contestName = "FUZZ";
    pc.files.WriteFile("FUZZ.LOG", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        AllocateLog();
        LoadLog();
    } catch (const platform::test::ProgramExit&) {
        // A file longer than the table is refused; that is an answer too.
    }
    for (unsigned i = 1; i < logTable.newIndex && i <= logTable.capacity; ++i) {
        QsoRecord record = logTable.Record(i);
        if (record.call.length > 14 || record.exchange.length > 9 || record.mode.length > 1 ||
            RepairRecord(record, 1, 1).Any()) {
            std::abort();
        }
    }
    ReleaseLog();
    return 0;
}
