#pragma once

#include "game/game.hpp"

namespace game {

// Label 5080: draws the labyrinth in place of the play field.
Step EnterLabyrinth(Game& g);
// Label 5090: one pass of the labyrinth's own move loop.
Step LabyrinthStep(Game& g);
// Label 5100: a block sends the player to its target cell.
Step LabyrinthTeleport(Game& g);

}  // namespace game
