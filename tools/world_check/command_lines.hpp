#pragma once

#include <string>
#include <vector>

#include "tools/world_check/world_probe.hpp"

namespace world {

// The typed lines that the command table serves in this room alone, one for each of its
// entries; the lines that every room takes (restart, save, the settings) change no field.
std::vector<std::string> CommandLines(int room);

// The states to type them in: every combination of the values that the room's entries test,
// each on top of a new game.
std::vector<Flags> CommandStates(int room);

}  // namespace world
