#pragma once

#include "game/game.hpp"

namespace game {

// Label 4000: one typed command line, matched against the command table.
Step HandleTypedCommand(Game& g);

}  // namespace game
