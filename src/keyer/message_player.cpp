#include "keyer/message_player.h"

namespace {

// Set once by the player's reset, before the ticks run, and then only read.
MessagePlayer player;

} // namespace

void SetMessagePlayer(const MessagePlayer& newPlayer) { player = newPlayer; }

void StopMessageHeld() {
    if (player.stopHeld != nullptr) {
        player.stopHeld();
    }
}

bool MessagePlayingHeld() { return player.playingHeld != nullptr && player.playingHeld(); }

bool StartMessageCqHeld() { return player.startCqHeld != nullptr && player.startCqHeld(); }
