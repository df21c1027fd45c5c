#pragma once

#include "common/console.hpp"

namespace finale {

// ZARPELO: checks its maze file, runs the maze against the move budget and ends with the win or
// the out-of-time screen and the closing wipe. Ends the program (common::ProgramExit).
void FinaleMain(common::Console& console);

}  // namespace finale
