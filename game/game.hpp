#pragma once

#include "common/console.hpp"
#include "game/demon_clock.hpp"
#include "game/game_state.hpp"
#include "game/kestro.hpp"
#include "game/steps.hpp"

namespace game {

// What every routine of the game works on.
struct Game {
  common::Console& console;
  BuildKind build;
  DemonClock& clock;
  GameState state;
};

// ResetGameState on the game's state, and every open file closed.
void ResetGameState(Game& g);

// Runs one routine: the one that `step` names. Returns where play goes on.
Step RunStep(Game& g, Step step);
// Runs routines from `step` on until one returns Step::End, and returns that.
Step Run(Game& g, Step step);

}  // namespace game
