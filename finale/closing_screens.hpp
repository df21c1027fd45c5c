#pragma once

#include "common/console.hpp"

namespace finale {

// A double-lined box with its top left cell at (row, column), in the current colour; its inside
// is blanked.
void DrawBox(common::Console& console, int row, int column, int width, int height);

// The boxed announcements over the maze. Each waits for a key, then wipes the screen and ends
// the program.
[[noreturn]] void WinScreen(common::Console& console);
[[noreturn]] void OutOfTimeScreen(common::Console& console);

// Blanks rows 1 to 23 from the edges inward and ends the program.
[[noreturn]] void ClosingWipe(common::Console& console);

}  // namespace finale
