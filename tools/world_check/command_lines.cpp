/*
 * Picks one room's entries out of the game's command table and turns them into the lines to type
 * and the flag states to type them in.
 */
#include "tools/world_check/command_lines.hpp"

#include <algorithm>

#include "game/commands.hpp"
#include "tools/world_check/room_states.hpp"

namespace world {

std::vector<std::string> CommandLines(int room) {
  std::vector<std::string> lines;
  for (const game::Command& command : game::CommandTable()) {
    if (command.room != room) continue;
    // The first phrasing stands for its entry, so entries that share one give a single line.
    const std::string line(command.phrasings[0]);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  return lines;
}

std::vector<Flags> CommandStates(int room) {
  std::vector<Candidates> vars;
  for (const game::Command& command : game::CommandTable()) {
    if (command.room != room) continue;
    for (const game::Condition& c : command.conditions) {
      if (c.op == game::Condition::Op::kNone) continue;
      Candidates& candidates = CandidatesOf(vars, c.var);
      candidates.values.insert(c.value);
      const bool above = c.op == game::Condition::Op::kAbove;
      // A neighbouring value is tried beside the tested one: kAbove 5 gives 5 and 6, another test
      // of 3 gives 3 and 2, of 0 gives 0 and 1.
      candidates.values.insert(above || c.value == 0 ? c.value + 1 : c.value - 1);
    }
  }
  return Combinations(vars);
}

}  // namespace world
