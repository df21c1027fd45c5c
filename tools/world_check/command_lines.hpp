#pragma once

#include <string>
#include <vector>

#include "tools/world_check/world_probe.hpp"

namespace world {

// The typed lines that the command table serves in this room alone; the lines that every room
// takes (restart, save, the settings) change no field.
std::vector<std::string> CommandLines(int room);

// The states to type them in: the room's own states, each also with the values that the
// room's commands test.
std::vector<Flags> CommandStates(int room, const std::vector<Flags>& room_states);

}  // namespace world
