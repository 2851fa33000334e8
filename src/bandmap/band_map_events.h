#pragma once
// The inputs that arrive beside the keys while a field editor or the band map waits: the
// cluster's lines, the rotator's position and the radio's changes. Each comes as a key code
// of its own, after the keys typed before it.

#include "shared/key_code.h"

bool IsBandMapEvent(KeyCode key);
// inCallField: the call field of the new line is being edited (the radio's band then goes to
// the new line at once). True when the new line's band or mode changed with the radio: the
// caller, the log line's editor, fills and shows it (FollowRig).
bool HandleBandMapEvent(KeyCode key, bool inCallField);

// At the start of every field: a contact stored since the last time marks its station worked
// on the map, and the map's file is written when a change waits.
void UpdateBandMapOnField();

// At each minute of the clock: the entries past the age limit go and the map, when shown,
// is drawn again, so that the ages it shows advance while nothing else happens.
void BandMapMinute();

void ResetBandMapEvents();
