/*
 * Reads a plan into steps and carries them out on the live game, building a key script along the
 * way. ParsePlan gathers faults by line number; RunPlan then takes the steps in order and stops at
 * the first one that fails. Movement goes through Walk, which plays a found route key by key and
 * compares the game with it after each move, leaving rooms with a demon to Dodge. Keys are added
 * to the result as they are played, so script and game must advance together.
 */
#include "tools/routes/plan.hpp"

#include <sstream>

#include "common/number.hpp"
#include "tools/routes/dodge.hpp"
#include "tools/world_check/room_states.hpp"

namespace routes {
namespace {

std::string Where(const LiveGame& live) {
  const game::GameState& s = live.state();
  return std::string(live.in_labyrinth() ? "labyrinth of room " : "room ") +
         common::NumberDigits(s.NR) + " (" + common::NumberDigits(s.L) + ", " +
         common::NumberDigits(s.H) + ")";
}

// Leaves out the last field of Node, which Here simply sets to false.
bool Same(const Node& a, const Node& b) {
  return a.room == b.room && a.at == b.at && a.labyrinth == b.labyrinth;
}

Node Here(const LiveGame& live) {
  const game::GameState& s = live.state();
  return {static_cast<int>(s.NR),
          {static_cast<int>(s.L), static_cast<int>(s.H)},
          live.in_labyrinth(),
          false};
}

// The labyrinth flag is false in the goal, so the same room and cell inside a labyrinth do not
// count as reached.
bool Reached(const LiveGame& live, const PlanStep& step) {
  return Same(Here(live), {step.goal.room, step.goal.at, false, false});
}

// Follows routes to the step's goal, finding a new one whenever play went elsewhere than the
// route said (a demon in the way). In a demon's room the way to where the route leaves it is
// dodged move by move.
bool Walk(LiveGame& live, RouteFinder& finder, const PlanStep& step, const PlanOptions& options,
          PlanResult& result) {
  const std::string wait = "WAIT:" + std::to_string(options.wait_ms);
  DodgeOptions dodge;
  dodge.wait = wait;
  // Matches no room, so the first move always gets a heading.
  int room = -1;
  const auto mark_room = [&] {
    // Within a room the heading is written once, but in a labyrinth it is written before every
    // move.
    if (Here(live).room == room && !live.in_labyrinth()) return;
    room = Here(live).room;
    result.keys += "\n# " + Where(live) + ", lives " +
                   std::to_string(static_cast<int>(live.state().LIVES)) + "\n";
  };
  // Only a plain move that went astray uses up a replan; finding the route again after a dodge is
  // free. With max_replans 3, the fourth stray move ends the walk.
  for (int replans = 0; replans <= options.max_replans;) {
    // An onto step is not finished by standing somewhere: its last move has to be made.
    if (step.kind == PlanStep::Kind::kGoto && Reached(live, step)) return true;
    const auto route = finder.Find(live, step.goal, step.through);
    if (!route) return false;
    bool went_astray = false;
    for (std::size_t i = 0; i < route->moves.size() && !went_astray; ++i) {
      mark_room();
      const game::GameState& s = live.state();
      if (s.DEMON == 1 && !live.in_labyrinth()) {
        // Where the route leaves this room, or ends in it.
        std::size_t k = i;
        // nodes[k] is where moves[k] leads, and room was just set by mark_room. If nodes 2 to 5
        // lie in this room and node 6 in the next, k stops at 6: the dodge aims for nodes[5] and
        // then makes moves[6].
        while (k < route->moves.size() && route->nodes[k].room == room &&
               !route->nodes[k].labyrinth)
          ++k;
        const bool last_onto = k == route->moves.size() && step.kind == PlanStep::Kind::kOnto;
        if (last_onto) --k;
        std::vector<DodgeTarget> targets;
        if (last_onto) {
          // Onto the goal from whichever side is best.
          for (world::Dir dir : world::kDirs) {
            // The cell from which a move in dir lands on the goal. For goal (5, 10) and a move
            // that adds one to the column, that is (5, 9). A goal at the edge has fewer such
            // cells.
            const world::Spot from = world::Toward(step.goal.at, world::Opposite(dir));
            if (from.Inside()) targets.push_back({from, dir});
          }
        } else {
          // When the very next move leaves the room, the figure already stands on the right cell,
          // and nodes[k - 1] would belong to an earlier move or not exist.
          const world::Spot from = k == i ? Here(live).at : route->nodes[k - 1].at;
          std::optional<world::Dir> then;
          // Stays empty when a goto route ends in this room; Dodge then stops on the cell.
          if (k < route->moves.size()) then = route->moves[k];
          targets.push_back({from, then});
        }
        if (!Dodge(live, targets, result.keys, result.moves, dodge)) return false;
        if (last_onto) return true;
        went_astray = true;  // find the route on from where the dodging ended
        break;
      }
      const std::string key = wait + " " + KeyOf(route->moves[i]) + " ";
      // Recorded before it is played, so the script also holds a move that ends the game.
      result.keys += key;
      ++result.moves;
      // A hand-over (the finale gate) ends play with this move.
      if (!live.Play(key)) return step.kind == PlanStep::Kind::kOnto && live.ended();
      // The last move is not compared with its node: onto is done with it, and goto is judged by
      // Reached at the top of the outer loop.
      if (i + 1 == route->moves.size()) {
        if (step.kind == PlanStep::Kind::kOnto) return true;
        break;
      }
      if (!Same(Here(live), route->nodes[i])) {
        went_astray = true;
        ++replans;
      }
    }
  }
  // The stray move that used up the last replan may still have ended on the goal.
  return step.kind == PlanStep::Kind::kGoto && Reached(live, step);
}

}  // namespace

// A faulty line is reported and left out while reading goes on, so the returned plan is complete
// only if errors gained nothing.
std::vector<PlanStep> ParsePlan(std::string_view text, std::vector<std::string>& errors) {
  std::vector<PlanStep> plan;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Without this a CR would stay at the end of the text that type, note and manager take from
    // the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    PlanStep step;
    step.line = number;
    const auto fault = [&](const std::string& what) {
      errors.push_back("line " + std::to_string(number) + ": " + what);
    };
    if (word == "goto" || word == "onto") {
      step.kind = word == "goto" ? PlanStep::Kind::kGoto : PlanStep::Kind::kOnto;
      step.goal.kind = word == "goto" ? Goal::Kind::kStand : Goal::Kind::kOnto;
      if (!(words >> step.goal.room >> step.goal.at.row >> step.goal.at.column) ||
          !step.goal.at.Inside() || step.goal.room < 0 || step.goal.room >= game::kRoomCount) {
        fault(word + " ROOM ROW COLUMN");
        continue;
      }
      if (words >> word) {
        std::string list;
        if (word != "through" || !(words >> list)) {
          fault("after the cell only: through ROOM,ROOM...");
          continue;
        }
        std::istringstream rooms(list);
        // The list was read as a single word, so it must have no blanks around its commas: 4,5,9
        // gives the rooms 4, 5 and 9.
        for (std::string r; std::getline(rooms, r, ',');) step.through.insert(std::stoi(r));
      }
    } else if (word == "type" || word == "note" || word == "manager") {
      step.kind = word == "type"      ? PlanStep::Kind::kType
                  : word == "manager" ? PlanStep::Kind::kManager
                                      : PlanStep::Kind::kNote;
      std::getline(words, step.text);
      // If only blanks follow the word, find_first_not_of gives npos and erase clears the whole
      // text, which the next test then sees as empty.
      step.text.erase(0, step.text.find_first_not_of(' '));
      if (step.kind != PlanStep::Kind::kNote && step.text.empty()) {
        fault(word + " TEXT");
        continue;
      }
      // The manager's keys are played while the LiveGame is constructed, before any step runs.
      // Even a note counts as an earlier step; a # comment does not.
      if (step.kind == PlanStep::Kind::kManager && !plan.empty()) {
        fault("manager comes first");
        continue;
      }
    } else if (word == "snap") {
      step.kind = PlanStep::Kind::kSnap;
    } else if (word == "handover") {
      step.kind = PlanStep::Kind::kHandOver;
      if (!(words >> step.text)) {
        fault("handover PROGRAM");
        continue;
      }
    } else if (word == "expect") {
      step.kind = PlanStep::Kind::kExpect;
      std::string name;
      if (!(words >> name >> step.value)) {
        fault("expect NAME VALUE");
        continue;
      }
      step.var = world::VarByName(name);
      if (!step.var) {
        fault("no game variable " + name);
        continue;
      }
      // Kept for the message when the expectation fails.
      step.text = name;
    } else {
      fault("unknown step " + word);
      continue;
    }
    plan.push_back(std::move(step));
  }
  return plan;
}

PlanResult RunPlan(LiveGame& live, world::Probe& probe, const std::vector<PlanStep>& plan,
                   const PlanOptions& options) {
  PlanResult result;
  RouteFinder finder(probe);
  const std::string wait = "WAIT:" + std::to_string(options.wait_ms);
  // The keys go into the script whether or not the play succeeds.
  const auto play = [&](const std::string& keys) {
    result.keys += keys;
    return live.Play(keys);
  };
  const auto fail = [&](const PlanStep& step, const std::string& what) {
    result.errors.push_back("line " + std::to_string(step.line) + ": " + what + " (at " +
                            Where(live) + ")");
  };
  for (const PlanStep& step : plan) {
    switch (step.kind) {
      case PlanStep::Kind::kNote:
        result.keys += "\n# " + step.text + "\n";
        break;
      case PlanStep::Kind::kManager:
        // Only written down here: the game has already been started through these keys.
        result.keys += "\n# The saved-game manager\n" + step.text + "\n";
        break;
      case PlanStep::Kind::kSnap:
        result.keys += "SNAP\n";
        break;
      case PlanStep::Kind::kExpect: {
        // step.var is a pointer to a member of the game state, and the comparison is exact, with
        // no tolerance.
        const float value = live.state().*step.var;
        if (value != step.value) {
          fail(step, step.text + " is " + common::NumberDigits(value) + ", not " +
                         common::NumberDigits(step.value));
        }
        break;
      }
      case PlanStep::Kind::kHandOver: {
        // Plays nothing, but looks at how an earlier step ended play, such as an onto whose last
        // move handed over.
        const auto ended = live.ended();
        if (!ended || ended->kind != common::ProgramExit::Kind::kRun ||
            ended->program != step.text) {
          fail(step, "no hand-over to " + step.text);
        }
        break;
      }
      case PlanStep::Kind::kType:
        result.keys += "\n# " + Where(live) + ": " + step.text + "\n";
        // With wait_ms 150, the text ABC becomes WAIT:150 "ABC" ENTER WAIT:150 "5". The step
        // passes only if the game is back at a key poll after these keys.
        if (!play(wait + " \"" + step.text + "\" ENTER " + wait + " \"5\"\n")) {
          fail(step, "the typed line left the game waiting");
        }
        break;
      case PlanStep::Kind::kGoto:
      case PlanStep::Kind::kOnto:
        if (!Walk(live, finder, step, options, result)) {
          fail(step, "no way to room " + std::to_string(step.goal.room) + " (" +
                         std::to_string(step.goal.at.row) + ", " +
                         std::to_string(step.goal.at.column) + ")");
        }
        result.keys += "\n";
        break;
    }
    // Later steps build on where this one should have ended, so the plan stops here. The keys
    // found so far are still returned.
    if (!result.errors.empty()) return result;
  }
  return result;
}

}  // namespace routes
