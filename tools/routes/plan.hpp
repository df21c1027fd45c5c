#pragma once

// A plan of play, step by step, and its key script: each step's route is found over the rooms
// for the game as it then stands, played at once on the live game, and written down.
//
// Plan lines ('#' starts a comment line):
//   manager KEYS...                               first line only: the saved-game manager runs
//                                                 on these keys and hands over to the game
//   goto ROOM ROW COLUMN [through ROOM,ROOM...]   walk there and stand on the cell
//   onto ROOM ROW COLUMN [through ROOM,ROOM...]   walk, the last move onto the cell (a pick-up,
//                                                 a bump, a passage letter, the gate)
//   type TEXT...                                  type a command line, Enter, then "5" for the
//                                                 key that its message may wait for
//   expect NAME VALUE                             a game variable must hold the value now
//   handover PROGRAM                              the game has handed over to PROGRAM
//   snap                                          a SNAP of the screen at this point
//   note TEXT...                                  a comment line in the key script

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.hpp"
#include "tools/routes/route_finder.hpp"

namespace routes {

struct PlanStep {
  enum class Kind { kManager, kGoto, kOnto, kType, kExpect, kHandOver, kSnap, kNote };
  Kind kind = Kind::kNote;
  int line = 0;
  Goal goal;
  std::set<int> through;
  std::string text;  // the typed line or the note
  float game::GameState::*var = nullptr;
  float value = 0;
};

// Faults go to errors as "line N: what".
std::vector<PlanStep> ParsePlan(std::string_view text, std::vector<std::string>& errors);

struct PlanOptions {
  int wait_ms = 150;     // virtual time before every key
  int max_replans = 40;  // per step, when a demon stands in the way
};

struct PlanResult {
  std::string keys;  // the key script, with comments
  std::vector<std::string> errors;
  int moves = 0;
};

// Plays the plan from where the live game stands (a manager step only writes its keys);
// stops at the first step that fails.
PlanResult RunPlan(LiveGame& live, world::Probe& probe, const std::vector<PlanStep>& plan,
                   const PlanOptions& options = {});

}  // namespace routes
