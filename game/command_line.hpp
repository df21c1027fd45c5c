#pragma once

#include "game/game.hpp"

namespace game {

// Label 8000: the command-line editor. True when the line was finished with Enter (the text
// in INTU), false when it became empty and was abandoned.
bool ReadCommandLine(Game& g);

}  // namespace game
