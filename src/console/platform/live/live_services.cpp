#include "console/platform/live/live_services.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "console/platform/exit_path.h"
#include "console/platform/interrupts.h"
#include "console/platform/keyboard.h"
#include "console/platform/live/live_rig.h"
#include "console/platform/live/live_speaker.h"
#include "console/platform/live/live_system.h"
#include "console/platform/live/live_timer.h"
#include "console/platform/live/multiplexer_notice.h"
#include "console/platform/live/port_map.h"
#include "console/platform/live/signals.h"
#include "console/platform/live/speaker_audio.h"
#include "console/platform/live/voice_choice.h"
#include "console/platform/live/terminal_display.h"
#include "console/platform/live/terminal_keyboard.h"
#include "console/platform/reason.h"
#include "console/platform/services.h"
#include "console/platform/text_output.h"
#include "console/platform/text_page.h"
#include "console/platform/voice.h"
#include "platform/net/live/cluster_client.h"
#include "platform/net/live/rotator_client.h"

namespace platform::live {
namespace {

// The live services, made once at start-up and kept until the process ends.
struct LiveServiceSet {
    TerminalDisplay display;
    std::unique_ptr<TerminalKeyboard> keyboard;
    LiveClock clock;
    std::unique_ptr<LiveSpeaker> speaker;
    std::string toneNotice; // shown once at start-up when the side-tone fell silent
    LiveFileSystem files;
    LiveMemory memory;
    std::unique_ptr<LiveProgram> program;
    LiveTimer timer;
    LivePortMap ports;
    std::unique_ptr<LiveRig> rig; // only with --rigctld or --rig
    std::unique_ptr<net::live::ClusterClient> cluster; // only with --cluster
    std::unique_ptr<net::live::RotatorClient> rotator; // only with --rotctld
    VoiceChoice voiceChoice;
    std::unique_ptr<LiveVoiceOutput> voice; // opened at start-up when there are messages
    PttTiming pttTiming;
    PttTimedVoice* timedVoice = nullptr; // voice, when it keys the radio's PTT
};

LiveServiceSet* live = nullptr;


void RestoreTerminal(ExitReason reason) {
    if (reason == ExitReason::Crash) {
        // The transmitter is never left keyed: a voice message's PTT is released first.
        if (live != nullptr && live->rig != nullptr) {
            live->rig->ReleasePttFromSignal();
        }
        RestoreTerminalAfterCrash();
        if (live != nullptr && live->speaker != nullptr) {
            live->speaker->FinishFromSignal();
        }
        if (live != nullptr && live->voice != nullptr) {
            live->voice->FinishFromSignal();
        }
    } else if (live != nullptr) {
        // The keying stage has stopped the voice and asked for the PTT off: the rig thread
        // carries that out before it closes the connection.
        if (live->rig != nullptr) {
            live->rig->Stop(); // closes the connection to the radio or the daemon
        }
        if (live->cluster != nullptr) {
            live->cluster->Stop();
        }
        if (live->rotator != nullptr) {
            live->rotator->Stop();
        }
        if (live->voice != nullptr && !live->voice->Finish()) {
            std::fprintf(stderr, "talmir: voice: %s\n", live->voice->Problem());
        }
        live->display.Stop();
        // After the ticks have stopped: the tone is silenced and a WAV recording completed.
        if (live->speaker != nullptr && !live->speaker->Finish()) {
            std::fprintf(stderr, "talmir: side-tone: %s\n", live->speaker->Problem());
        }
    }
}

// False when the terminal is the controlling terminal of the process and another process
// group is in its foreground (started with '&', or put in the background): taking the screen
// there would draw beside the shell's prompt, and the first key would end the program. The
// message about it is then written even where the terminal stops background writers
// (stty tostop). A terminal that is not the controlling one has no foreground to compare.
bool InTerminalForeground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground < 0 || foreground == getpgrp()) {
        return true;
    }
    std::signal(SIGTTOU, SIG_IGN);
    return false;
}

// The voice output, opened when the start-up finds a message to play; null when it cannot
// be opened (the voice keys then key CW).
void KeyTimedVoicePtt(bool on) {
    live->timedVoice->KeyPtt(on);
}

VoiceOutput* OpenLiveVoice() {
    live->voice = OpenVoiceBackend(live->voiceChoice,
                                   dynamic_cast<AudioSpeaker*>(live->speaker.get()), nullptr, 0);
    // With the PTT keyed through the radio, each message waits for it and its lead.
    if (live->voice != nullptr && live->rig != nullptr && PttOnRig()) {
        auto timed = std::make_unique<PttTimedVoice>(std::move(live->voice), *live->rig,
                                                     live->pttTiming);
        live->timedVoice = timed.get();
        live->voice = std::move(timed);
        SetVoicePttRoutine(KeyTimedVoicePtt);
    }
    return live->voice.get();
}

} // namespace

std::string_view LiveToneNotice() {
    return live != nullptr ? std::string_view(live->toneNotice) : std::string_view();
}

bool InstallLiveServices(const LiveOptions& options, char* reason, std::size_t reasonSize) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        return FormatReason(reason, reasonSize,
                            "the program runs in a terminal: its input and output must be one");
    }
    if (!InTerminalForeground()) {
        return FormatReason(
            reason, reasonSize,
            "started in the background: the program takes the whole terminal and its\n"
            "keys, so it runs only in the terminal's foreground; start it without '&'");
    }
    if (live == nullptr) {
        live = new LiveServiceSet; // lives until the process ends
    }
    // An unusable port option is told before the terminal is taken.
    if (!BuildPortMap(options, ScanSystemPorts(), live->ports, reason, reasonSize)) {
        return false;
    }
    const GlyphMode mode = SetUpLocale();
    // Before the terminal is taken, so that ncurses keeps our handlers.
    InstallSignalHandlers();
    if (!live->display.Start(stdout, stdin, nullptr, mode, reason, reasonSize)) {
        return false;
    }
    SetExitHook(ExitStage::Terminal, RestoreTerminal);

    live->keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, &live->display);
    live->keyboard->Decoder().LoadTerminfo(TerminfoString, std::getenv("TERM"));
    SetKeyboardNotice(
        MultiplexerNotice(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM")));
    ChosenSpeaker tone = MakeLiveSpeaker(options);
    live->speaker = std::move(tone.speaker);
    live->toneNotice = std::move(tone.notice);
    SetSpeakerNotice(live->toneNotice);
    live->program = std::make_unique<LiveProgram>(options.positional);

    if (options.rig.set) {
        live->rig = std::make_unique<LiveRig>();
        if (!live->rig->Start(options.rig, reason, reasonSize)) {
            live->display.Stop();
            return false;
        }
        live->keyboard->FollowRig(live->rig.get());
    }
    if (options.clusterSet) {
        live->cluster = std::make_unique<net::live::ClusterClient>();
        if (!live->cluster->Start(options.cluster, reason, reasonSize)) {
            live->display.Stop();
            return false;
        }
        live->keyboard->WatchInput(live->cluster->WakeFd(), net::ClusterEventKey);
        net::InstallCluster(live->cluster.get());
    }
    if (options.rotatorSet) {
        live->rotator = std::make_unique<net::live::RotatorClient>();
        if (!live->rotator->Start(options.rotator, reason, reasonSize)) {
            live->display.Stop();
            return false;
        }
        live->keyboard->WatchInput(live->rotator->WakeFd(), net::RotatorEventKey);
        net::InstallRotator(live->rotator.get());
    }
    live->voiceChoice = options.voice;
    live->pttTiming = options.pttTiming;
    SetVoiceOutputOpener(OpenLiveVoice);
    SetPttOnRig(options.rig.set && options.pttOnRig);
    InstallServices({live->keyboard.get(), &live->display, &live->clock, live->speaker.get(),
                     &live->files, &live->memory, live->program.get(), &live->timer,
                     live->rig.get()});
    ResetInterruptVectors();
    InstallPortMap(live->ports.Map());
    if (!live->timer.Start(0, reason, reasonSize)) {
        live->display.Stop();
        return false;
    }
    SetExitTimer(&live->timer);

    ResetTextPage();
    ResetTextOutput();
    return true;
}

} // namespace platform::live
