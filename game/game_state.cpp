/*
 * Wipes the state with a fresh GameState, carrying DNDFACTOR across.
 */
#include "game/game_state.hpp"

namespace game {

void ResetGameState(GameState& state) {
  const float kept = state.DNDFACTOR;
  state = GameState{};
  state.DNDFACTOR = kept;
}

}  // namespace game
