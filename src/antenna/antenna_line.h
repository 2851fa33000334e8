#pragma once
// The antenna on 2 m: the bottom line of the log frame (row 20, up to column 60) shows the
// distance and the great-circle bearing from the own locator to the locator of the line
// being edited (the one typed, or the saved line's), and with a rotator its position:
//   " 337 km  37° ANT 35° "     ("ANT ?" while the rotator does not answer)
// Alt-R turns the rotator to that bearing.

#include <string_view>

#include "shared/len_str.h"

// The locator of an exchange as the 2 m line holds it: its last six characters, when they
// form a locator; empty otherwise.
std::string_view ExchangeLocator(std::string_view exchange);

// The text of the line for the current line and rotator; empty on 80 m and 40 m, and on 2 m
// while there is neither a locator nor a rotator.
LenStr<40> AntennaLineText();

// Draws the text when it changed since it was drawn (always with force); the frame's line
// where it is empty.
void DrawAntennaLine(bool force);

// Alt-R: the rotator turned to the bearing of the current line's locator; what stops it (no
// locator, no rotator, a rotator that does not answer) is said on the message line.
void TurnAntennaKey();

void ResetAntennaLine();
