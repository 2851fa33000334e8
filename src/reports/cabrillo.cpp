#include "reports/cabrillo.h"

// The dialog and the file come with the reports work; until then DRUKUJLOG writes nothing.
void CabrilloDialog() {}

void WriteCabrillo(std::uint16_t /*power*/, const LenStr<20>& /*email*/) {}
