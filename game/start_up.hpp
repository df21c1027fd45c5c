#pragma once

#include "game/game.hpp"

namespace game {

// Label 10: reads the active slot and its saved game (or starts a new game), arms the demon
// clock, draws the status screen, loads the 103 room maps and enters the current room.
Step StartGame(Game& g);

// Labels 100 to 390: the fixed status screen.
void DrawStatusScreen(Game& g);

// "LIVES " is followed by this row of hearts, one character 3 per life.
std::string HeartsRow(float lives);

}  // namespace game
