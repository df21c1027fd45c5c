#pragma once

#include "game/game.hpp"

namespace game {

// Labels 1000 to 1140: one pass of the play loop from `step` on. Returns where play goes on:
// step 1010 for the next pass, or the routine that a move, key or cell hands over to.
Step MainLoop(Game& g, Step step);

// Turns the arrow keys' scan code in NUMKEY into the move keys "8", "2", "4", "6".
void MapArrowKey(Game& g);

// Step 1085: the routine for the blocking character in LU.
Step BlockerDispatch(Game& g);

// The 14 blocking characters.
inline constexpr char kLUCAMA[] =
    "\xBA\x01\x08\x0F"
    "ABCD?EUMLI";

// 178, 177, 176 and 219: the figure bounces off these.
bool IsWall(int code);

}  // namespace game
