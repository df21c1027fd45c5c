#include "game/command_line.hpp"

namespace game {

// Not built yet: every line counts as abandoned.
bool ReadCommandLine(Game& g) {
  g.state.INTU.clear();
  return false;
}

}  // namespace game
