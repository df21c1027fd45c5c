#pragma once

#include "game/game.hpp"

namespace game {

// Label 2000: what the player walked onto, read back from the screen.
Step CheckPickup(Game& g);
// Label 2020: the rising confirmation tune, 500, 750 and 1000 Hz of one tick each.
void PlayOkTune(Game& g);
// Label 5070: one life more, and the hearts row redrawn.
void GainLife(Game& g);
// Label 6010: one life less, and the hearts row redrawn; the main loop notices zero lives.
void LoseLife(Game& g);

}  // namespace game
