/*
 * Keeps the one voice output and the routines around it, mostly in atomics, so that the
 * foreground, the tick routines and the output's thread reach them without a lock. The output is
 * installed directly or by an opener run at first use. The end of a message and the PTT of a
 * message both pass through here to the routine that is set.
 */
#include "console/platform/voice.h"

#include <atomic>

#include "console/platform/rig.h"
#include "console/platform/services.h"

namespace platform {

namespace {

// Set at start-up, read by the foreground, the tick routines and the output's thread.
struct VoiceService {
    std::atomic<VoiceOutput*> output{nullptr};
    VoiceOutputOpener opener = nullptr; // foreground only
    std::atomic<VoiceEndedRoutine> ended{nullptr};
    std::atomic<bool> pttOnRig{false};
    std::atomic<VoicePttRoutine> pttRoutine{nullptr};
};

VoiceService voiceService;

} // namespace

void InstallVoiceOutput(VoiceOutput* output) {
    voiceService.output.store(output);
}

VoiceOutput* InstalledVoiceOutput() {
    return voiceService.output.load();
}

void SetVoiceOutputOpener(VoiceOutputOpener opener) {
    voiceService.opener = opener;
}

VoiceOutput* OpenVoiceOutput() {
    if (const VoiceOutputOpener opener = voiceService.opener) {
        // Cleared first, so the opener runs once even when it gives null; later calls return
        // whatever is installed then.
        voiceService.opener = nullptr;
        InstallVoiceOutput(opener());
    }
    return InstalledVoiceOutput();
}

void SetVoiceEndedRoutine(VoiceEndedRoutine routine) {
    voiceService.ended.store(routine);
}

void NoteVoiceEnded(std::uint32_t id) {
    if (VoiceEndedRoutine routine = voiceService.ended.load()) {
        routine(id);
    }
}

void SetPttOnRig(bool onRig) {
    voiceService.pttOnRig.store(onRig);
}

bool PttOnRig() {
    return voiceService.pttOnRig.load();
}

void SetVoicePtt(bool on) {
    // Checked before the routine, so that a routine in place of the rig is not called without a
    // rig either.
    if (!voiceService.pttOnRig.load() || services.rig == nullptr) {
        return;
    }
    if (const VoicePttRoutine routine = voiceService.pttRoutine.load()) {
        routine(on);
    } else {
        services.rig->SetPtt(on);
    }
}

void SetVoicePttRoutine(VoicePttRoutine routine) {
    voiceService.pttRoutine.store(routine);
}

void ResetVoiceOutput() {
    voiceService.output.store(nullptr);
    voiceService.opener = nullptr;
    voiceService.ended.store(nullptr);
    voiceService.pttOnRig.store(false);
    voiceService.pttRoutine.store(nullptr);
}

} // namespace platform
