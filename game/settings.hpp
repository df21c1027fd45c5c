#pragma once

#include "game/game.hpp"

namespace game {

// Label 6030: the hidden settings dialog that LU_TEXT names.
void SettingsCommand(Game& g);

}  // namespace game
