#pragma once

#include <string>
#include <vector>

#include "tools/world_check/world_probe.hpp"

namespace world {

// The flag states in which room `room` can look different: every combination of the values
// that its entry steps test, each on top of a new game (the first one is the new game itself).
std::vector<Flags> RoomStates(int room);

// "a new game", or the settings as "SC = 6, R12KS = 1".
std::string Describe(const Flags& flags);

// The game's name of a variable ("SC"), for messages.
std::string VarName(float game::GameState::*var);

}  // namespace world
