#include "game/commands.hpp"

#include "game/command_line.hpp"

namespace game {

// Not built yet: the line is read and nothing is carried out.
Step HandleTypedCommand(Game& g) {
  if (!ReadCommandLine(g)) return Step::Main1010;
  return Step::Main1130;
}

}  // namespace game
