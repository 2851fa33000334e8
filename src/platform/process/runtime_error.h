#pragma once
// The run-time error path: a failing file operation, a malformed number in a file or an
// exhausted heap ends the program with "Runtime error N" and exit code N.

namespace platform {

enum class RuntimeErrorCode : int {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    DiskReadError = 100,
    DiskWriteError = 101,
    FileNotAssigned = 102,
    FileNotOpen = 103,
    FileNotOpenForInput = 104,
    FileNotOpenForOutput = 105,
    InvalidNumericFormat = 106,
    HeapOverflow = 203,
};

[[noreturn]] void RunError(RuntimeErrorCode code);
[[noreturn]] void RunError(int code);

} // namespace platform
