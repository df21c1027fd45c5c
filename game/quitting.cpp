#include "game/quitting.hpp"

#include "game/saved_game.hpp"

namespace game {

// Not built yet: quits at once, without the question.
Step ConfirmQuit(Game& g) {
  g.console.EndProgram();
}

// Not built yet: saves and quits at once, without the question.
Step ConfirmSaveAndQuit(Game& g) {
  SaveGame(g);
  g.console.EndProgram();
}

// Not built yet: ends without the message.
Step GameOver(Game& g) {
  ResetGameState(g);
  g.console.EndProgram();
}

}  // namespace game
