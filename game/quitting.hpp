#pragma once

#include "game/game.hpp"

namespace game {

// Label 5000: quit without saving?
Step ConfirmQuit(Game& g);
// Label 5050: save and quit?
Step ConfirmSaveAndQuit(Game& g);
// Label 6020: no lives left.
Step GameOver(Game& g);

}  // namespace game
