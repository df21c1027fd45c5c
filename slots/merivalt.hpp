#pragma once

#include "common/console.hpp"

namespace slots {

// MERIVALT, the saved-game manager: the slot menu, registration and elimination, and the
// hand-over to the game on the chosen slot. Ends by EndProgram or RunProgram.
void SlotManagerMain(common::Console& console);

}  // namespace slots
