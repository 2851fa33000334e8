#pragma once
// The typed commands of the keyer: CQCQ, QRQ, SKR and DZW, each shown in the status panel.

#include <string_view>

// The command CQCQ with what follows it: automatic CQ switched, every so many seconds.
void AutoCqCommand(std::string_view digits);
// The command QRQ with what follows it: the raised speed's step.
void QrqCommand(std::string_view digits);
// The command SKR: cutNumbers switched, shown in the status panel.
void CutNumbersCommand();
// The command DZW with what follows it: the side-tone switched, at so many Hz.
void SideToneCommand(std::string_view digits);
