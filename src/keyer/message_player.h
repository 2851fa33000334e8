#pragma once
// The player of recorded messages as the keyer sees it: the voice keyer installs one at its
// reset, so the keyer stops a message wherever it keys or stops, and the automatic CQ lets a
// recorded CQ play in its place, without the keyer knowing the voice keyer. With none
// installed nothing plays. Every call is made with the ticks held off.

struct MessagePlayer {
    // Stops the message that plays; nothing when none plays.
    void (*stopHeld)() = nullptr;
    // Whether a message plays.
    bool (*playingHeld)() = nullptr;
    // The automatic CQ is due: true when a recorded CQ was started in place of the CW text.
    bool (*startCqHeld)() = nullptr;
};

void SetMessagePlayer(const MessagePlayer& player);

void StopMessageHeld();
bool MessagePlayingHeld();
bool StartMessageCqHeld();
