// The contest archive comes with its own work; until then it opens its dialog without the
// list of contests, so that the start-up's prompt and closing work as they will.
#include "reports/contest_archive.h"

#include "console/dialog.h"
#include "console/window_state.h"

void ShowContestArchive(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::string_view,
                        std::uint8_t) {
    OpenDialog(x1, y1, x2, y1 + 2, " ARCHIWUM ZAWODOW TALMIR ", DoubleFrame, sharedDialogSlot);
}
