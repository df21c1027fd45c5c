// routes: finds routes over the drawn rooms and writes them as a key script.
//
//   routes --rooms VRIMDAT.TRF --plan PLAN [--wait MS] [--out FILE]
//
// A new game is started over the room data file (from the saved-game manager when the plan
// begins with a manager step) and played on the replay runner's headless backend through the
// plan (see tools/routes/plan.hpp): every route is found for the game as it then stands and
// played at once, so the script written replays as it was found. Exit status 1 when a step of
// the plan fails, 2 on bad input.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/routes/plan.hpp"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

int Usage() {
  std::cerr << "usage: routes --rooms VRIMDAT.TRF --plan PLAN [--wait MS] [--out FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rooms_path, plan_path, out_path;
  routes::PlanOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--rooms" && has_value) {
      rooms_path = argv[++i];
    } else if (arg == "--plan" && has_value) {
      plan_path = argv[++i];
    } else if (arg == "--out" && has_value) {
      out_path = argv[++i];
    } else if (arg == "--wait" && has_value) {
      options.wait_ms = std::stoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (rooms_path.empty() || plan_path.empty()) return Usage();
  std::string room_file, plan_text;
  if (!ReadFile(rooms_path, room_file) || !ReadFile(plan_path, plan_text)) {
    std::cerr << "routes: cannot read the input files\n";
    return 2;
  }
  std::vector<std::string> errors;
  const auto plan = routes::ParsePlan(plan_text, errors);
  for (const auto& e : errors) std::cerr << plan_path << ":" << e << "\n";
  if (!errors.empty()) return 2;
  world::Probe probe(room_file);
  std::optional<std::string> manager;
  if (!plan.empty() && plan.front().kind == routes::PlanStep::Kind::kManager) {
    manager = plan.front().text;
  }
  routes::LiveGame live(room_file, manager);
  if (!probe.ok() || live.ended()) {
    std::cerr << "routes: the game does not get to its first key poll\n";
    return 2;
  }
  const routes::PlanResult result = routes::RunPlan(live, probe, plan, options);
  for (const auto& e : result.errors) std::cerr << plan_path << ":" << e << "\n";
  const std::string replay = manager ? "tools/replay merivalt --chain" : "tools/replay kestro-text";
  std::string keys = "# Written by tools/routes from " +
                     std::filesystem::path(plan_path).filename().string() + "; each move waits " +
                     std::to_string(options.wait_ms) + " ms first.\n# Replay: " + replay +
                     " --folder DIR --keys FILE\n" + result.keys;
  keys += "\n# " + std::to_string(result.moves) + " moves in the game; lives " +
          std::to_string(static_cast<int>(live.state().LIVES)) + " at the end\n";
  if (out_path.empty()) {
    std::cout << keys;
  } else {
    std::ofstream(out_path, std::ios::binary) << keys;
  }
  return result.errors.empty() ? 0 : 1;
}
