#include "tools/world_check/command_lines.hpp"

namespace world {

// The command table is not on this branch yet: no line is typed.
std::vector<std::string> CommandLines(int) {
  return {};
}

std::vector<Flags> CommandStates(int, const std::vector<Flags>& room_states) {
  return room_states;
}

}  // namespace world
