#pragma once

#include "game/game.hpp"

namespace game {

// Label 4000: one typed command line, opened by the key in X, matched against the command
// table. Returns where play goes on: step 1130 after an entry or the refusal, step 1140 after a
// settings dialog, step 1010 when the line was abandoned, StartGame after a confirmed restart.
Step HandleTypedCommand(Game& g);

}  // namespace game
