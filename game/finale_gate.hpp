#pragma once

#include "game/game.hpp"

namespace game {

// Label 7000: with all 18 treasures the game hands over to the finale.
Step FinaleGate(Game& g);

}  // namespace game
