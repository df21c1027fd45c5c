#include "game/pickups.hpp"

namespace game {

// Not built yet: nothing is picked up; the move is blocked as for any unknown character.
Step CheckPickup(Game&) {
  return Step::BlockedMove;
}

void PlayOkTune(Game& g) {
  for (int t = 500; t <= 1000; t += 250) g.console.PlayTone(static_cast<float>(t), 1);
}

// Not built yet: only the count changes.
void GainLife(Game& g) {
  g.state.LIVES += 1;
}

// Not built yet: only the count changes.
void LoseLife(Game& g) {
  g.state.LIVES -= 1;
}

}  // namespace game
