#include "game/finale_gate.hpp"

namespace game {

// Not built yet: the gate stays shut and play goes on.
Step FinaleGate(Game&) {
  return Step::Main1020;
}

}  // namespace game
