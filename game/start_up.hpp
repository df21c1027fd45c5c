#pragma once

#include "game/game.hpp"

namespace game {

// Label 10: reads the active slot and its saved game (or starts a new game), arms the demon
// clock, draws the status screen, loads the 103 room maps and enters the current room.
Step StartGame(Game& g);

// Labels 100 to 390: the fixed status screen.
void DrawStatusScreen(Game& g);

// "LIVES " is followed by this row of hearts, one character 3 for each of 1 to LIVES. A row
// longer than the platform's longest text goes to the run-time error report.
std::string HeartsRow(Game& g);

}  // namespace game
