#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/world_check/world_probe.hpp"

namespace world {

// The flag states in which room `room` can look different: every combination of the values
// that its entry steps test, each on top of a new game (the first one is the new game itself).
std::vector<Flags> RoomStates(int room);

// The values of one variable that tell its tests apart; 0, the new game's, among them.
struct Candidates {
  float game::GameState::*var;
  std::set<float> values{0};
};
// The entry of `var`, added when missing.
Candidates& CandidatesOf(std::vector<Candidates>& vars, float game::GameState::*var);
// Every combination of the candidates, each as settings on top of a new game (first: none).
std::vector<Flags> Combinations(const std::vector<Candidates>& vars);

// "a new game", or the settings as "SC = 6, R12KS = 1".
std::string Describe(const Flags& flags);

// The game's name of a variable ("SC"), for messages.
std::string VarName(float game::GameState::*var);
// The variable of a name, or none.
float game::GameState::*VarByName(std::string_view name);

}  // namespace world
