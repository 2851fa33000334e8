#include "platform/process/exit_path.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/files/contest_lock.h"
#include "platform/process/runtime_error.h"
#include "platform/process/services.h"

namespace platform {
namespace {

struct ExitPathState {
    std::array<std::atomic<ExitHook>, ExitStageCount> hooks{};
    std::atomic<bool> exiting{false};
    char message[1024] = {};
    std::size_t messageLength = 0;
    char detail[256] = {};
    std::size_t detailLength = 0;
    int failureExitCode = 0;
};

ExitPathState exitPath;

bool StageRuns(ExitStage stage, ExitReason reason) {
    switch (stage) {
    case ExitStage::Ticks:
        return reason != ExitReason::Crash;
    case ExitStage::SaveFiles:
        return reason == ExitReason::Signal;
    case ExitStage::Keying:
    case ExitStage::Terminal:
        return true;
    }
    return false;
}

} // namespace

void SetExitHook(ExitStage stage, ExitHook hook) {
    exitPath.hooks[static_cast<std::size_t>(stage)].store(hook);
}

void RunExitStage(ExitStage stage, ExitReason reason) {
    if (!StageRuns(stage, reason)) {
        return;
    }
    if (ExitHook hook = exitPath.hooks[static_cast<std::size_t>(stage)].load()) {
        hook(reason);
    }
}

void ExitProgram(int exitCode, ExitReason reason) {
    // A failure inside a hook (say the disk fills while the log is written on SIGTERM) comes
    // back here: the key is already up, so only the terminal is left to restore.
    if (exitPath.exiting.exchange(true)) {
        RunExitStage(ExitStage::Keying, reason);
        RunExitStage(ExitStage::Terminal, reason);
    } else {
        RunExitStage(ExitStage::Keying, reason);
        RunExitStage(ExitStage::Ticks, reason);
        RunExitStage(ExitStage::SaveFiles, reason);
        RunExitStage(ExitStage::Terminal, reason);
    }
    // After the files are saved: the contest is free for the next program.
    RemoveContestLockAtExit();
    if (exitPath.messageLength > 0) {
        services.program->ReportExitMessage({exitPath.message, exitPath.messageLength});
    }
    if (reason == ExitReason::RuntimeError) {
        services.program->ReportRuntimeError(exitCode, {exitPath.detail, exitPath.detailLength});
    }
    const bool failed = exitCode != 0 && exitPath.failureExitCode != 0;
    services.program->Terminate(failed ? exitPath.failureExitCode : exitCode);
    std::abort(); // Terminate does not return
}

void SetExitMessage(std::string_view text) {
    // An empty text clears the message (its data may be null).
    exitPath.messageLength = std::min(text.size(), sizeof exitPath.message);
    if (exitPath.messageLength > 0) {
        std::memcpy(exitPath.message, text.data(), exitPath.messageLength);
    }
}

void SetFailureExitCode(int code) {
    exitPath.failureExitCode = code;
}

void SetRuntimeErrorDetail(std::string_view text) {
    exitPath.detailLength = std::min(text.size(), sizeof exitPath.detail);
    std::memcpy(exitPath.detail, text.data(), exitPath.detailLength);
}

void ResetExitPath() {
    exitPath.messageLength = 0;
    exitPath.detailLength = 0;
    exitPath.failureExitCode = 0;
    for (auto& hook : exitPath.hooks) {
        hook.store(nullptr);
    }
    exitPath.exiting.store(false);
}

void RunError(RuntimeErrorCode code) {
    RunError(static_cast<int>(code));
}

void RunError(int code) {
    ExitProgram(code, ExitReason::RuntimeError);
}

} // namespace platform
