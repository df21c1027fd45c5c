#pragma once

#include "game/game.hpp"

namespace game {

// Label 5000: quit without saving? Enter ends the program, Esc goes on at step 1130, any other
// key asks again.
Step ConfirmQuit(Game& g);
// Label 5050: save and quit? Enter saves and ends the program, Esc goes on at step 1130, any
// other key asks again.
Step ConfirmSaveAndQuit(Game& g);
// Label 6020: no lives left. The message and its tones, one key, and the program ends unsaved.
Step GameOver(Game& g);

}  // namespace game
