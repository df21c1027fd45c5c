#pragma once

#include "game/game.hpp"

namespace game {

// Label 3000: takes the step back onto the cell left, then explains the obstacle, runs a
// passage or the labyrinth entry, or leads to the finale gate.
Step BlockedMove(Game& g);
// Label 3500: the "?" markers and the bump effects of rooms 96, 98, 99 and 100.
Step BumpAction(Game& g);

}  // namespace game
