/*
 * Replays a key script through the chained programs and captures the game's state at the moment
 * the input runs out. RunToEnd replaces the main of "kestro-text" with WatchedKestro, which drives
 * the game's steps itself and fills the caller's Probe by reference. The programs run in a
 * PlayFolder that lasts until the probe is returned.
 */
#include "tools/routes/play_probe.hpp"

#include <sstream>
#include <stdexcept>

#include "common/backends/headless_run.hpp"
#include "common/exist.hpp"
#include "common/program_exit.hpp"
#include "game/game.hpp"
#include "tools/replayer/programs.hpp"
#include "tools/routes/play_folder.hpp"

namespace routes {
namespace {

// The game as RunKestro starts it, keeping hold of its state when the keys run out.
void WatchedKestro(common::Console& c, Probe& probe) {
  auto clock = game::MakeDemonClock(game::BuildKind::kText);
  game::Game g{c, game::BuildKind::kText, *clock, game::GameState{}};
  common::EXIST(c, "KESTRO.TRF", g.state.EXISTERGBNS);
  if (g.state.EXISTERGBNS == 0) c.EndProgram();
  g.state.DNDFACTOR = 50;
  // Declared outside the try so that the handler can read it: when RunStep throws, the assignment
  // never happens and step still names the step that was running.
  game::Step step = game::Step::StartGame;
  try {
    while (step != game::Step::End) step = game::RunStep(g, step);
  } catch (const common::ProgramExit& exit) {
    if (exit.kind == common::ProgramExit::Kind::kInputExhausted) {
      probe.in_game = true;
      probe.in_labyrinth =
          step == game::Step::LabyrinthStep || step == game::Step::LabyrinthTeleport;
      probe.state = g.state;
      probe.time_of_day = c.TimeOfDay();
      for (int row = 1; row <= 14; ++row) {
        for (int column = 1; column <= 30; ++column) {
          probe.field[row - 1][column - 1] = c.ScreenCharAt(row, column);
        }
      }
    }
    // Thrown on after the capture, so the runner still learns how the program ended and other
    // kinds of exit pass through untouched.
    throw;
  }
  c.EndProgram();
}

}  // namespace

Probe RunToEnd(const std::filesystem::path& data_dir, const std::string& keys) {
  std::string error;
  auto script = common::ParseKeyScript(keys, &error);
  // A script that does not parse stops here, before any folder is made or program run.
  if (!script) throw std::runtime_error("key script: " + error);
  Probe probe;
  std::vector<common::HeadlessProgram> programs = replay::Programs();
  for (auto& program : programs) {
    if (program.name == "kestro-text") {
      program.main = [&probe](common::Console& c) { WatchedKestro(c, probe); };
    }
  }
  PlayFolder folder(data_dir);
  common::HeadlessRunOptions options;
  options.folder = folder.path();
  options.idle_ms = 0;
  options.chain = true;
  std::ostringstream out;
  common::RunHeadless(programs, "merivalt", std::move(*script), options, out);
  probe.output = out.str();
  return probe;
}

}  // namespace routes
