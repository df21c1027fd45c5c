#include "tools/routes/plan.hpp"

#include <sstream>

#include "common/number.hpp"
#include "tools/world_check/room_states.hpp"

namespace routes {
namespace {

std::string Where(const LiveGame& live) {
  const game::GameState& s = live.state();
  return std::string(live.in_labyrinth() ? "labyrinth of room " : "room ") +
         common::NumberDigits(s.NR) + " (" + common::NumberDigits(s.L) + ", " +
         common::NumberDigits(s.H) + ")";
}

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

}  // namespace

std::vector<PlanStep> ParsePlan(std::string_view text, std::vector<std::string>& errors) {
  std::vector<PlanStep> plan;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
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
        for (std::string r; std::getline(rooms, r, ',');) step.through.insert(std::stoi(r));
      }
    } else if (word == "type" || word == "note") {
      step.kind = word == "type" ? PlanStep::Kind::kType : PlanStep::Kind::kNote;
      std::getline(words, step.text);
      step.text.erase(0, step.text.find_first_not_of(' '));
      if (step.kind == PlanStep::Kind::kType && step.text.empty()) {
        fault("type TEXT");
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
      case PlanStep::Kind::kExpect: {
        const float value = live.state().*step.var;
        if (value != step.value) {
          fail(step, step.text + " is " + common::NumberDigits(value) + ", not " +
                         common::NumberDigits(step.value));
        }
        break;
      }
      case PlanStep::Kind::kType:
        result.keys += "\n# " + Where(live) + ": " + step.text + "\n";
        if (!play(wait + " \"" + step.text + "\" ENTER " + wait + " \"5\"\n")) {
          fail(step, "the typed line left the game waiting");
        }
        break;
      case PlanStep::Kind::kGoto:
      case PlanStep::Kind::kOnto: {
        bool done = false;
        for (int attempt = 0; attempt <= options.max_replans && !done; ++attempt) {
          const auto route = finder.Find(live, step.goal, step.through);
          if (!route) break;
          if (route->moves.empty()) {
            done = true;
            break;
          }
          int room = -1;
          std::size_t i = 0;
          for (; i < route->moves.size(); ++i) {
            if (Here(live).room != room || live.in_labyrinth()) {
              room = Here(live).room;
              result.keys += "\n# " + Where(live) + "\n";
            }
            if (!play(wait + " " + KeyOf(route->moves[i]) + " ")) {
              fail(step, "the game stopped");
              return result;
            }
            ++result.moves;
            if (i + 1 < route->moves.size() && !Same(Here(live), route->nodes[i])) break;
          }
          done = step.kind == PlanStep::Kind::kOnto
                     ? i == route->moves.size()
                     : Same(Here(live), {step.goal.room, step.goal.at, false, false});
        }
        if (!done) {
          fail(step, "no way to room " + std::to_string(step.goal.room) + " (" +
                         std::to_string(step.goal.at.row) + ", " +
                         std::to_string(step.goal.at.column) + ")");
        }
        result.keys += "\n";
        break;
      }
    }
    if (!result.errors.empty()) return result;
  }
  return result;
}

}  // namespace routes
