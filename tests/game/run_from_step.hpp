#pragma once

// Runs KESTRO headless as RunGame does, but once start-up has entered the first room it goes on
// at one routine instead of the main loop: `prepare` first sets up the state and the screen as
// that routine's caller leaves them. For routines whose way in from the play loop is tested
// elsewhere.
//
//   auto run = game_test::RunFromStep(folder, "\"8\" SNAP", game::Step::LabyrinthStep,
//                                     [](game::Game& g) { g.state.L = 3; });
//   run.result.screen();   // as with RunGame
//   run.state;             // the game state when the program ended or the keys ran out

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/exist.hpp"
#include "common/program_exit.hpp"
#include "game/game.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {

struct StepRun {
  RunResult result;
  game::GameState state;
};

inline StepRun RunFromStep(const Folder& folder, std::vector<common::ScriptItem> script,
                           game::Step from, const std::function<void(game::Game&)>& prepare,
                           RunOptions options = {}) {
  folder.WriteOut();
  StepRun run;
  const bool windowed = options.build == game::BuildKind::kWindow;
  const common::HeadlessProgram program{windowed ? "kestro-window" : "kestro-text", "KESTRO.TRF",
                                        [&](common::Console& c) {
                                          auto clock = game::MakeDemonClock(options.build);
                                          game::Game g{c, options.build, *clock, game::GameState{}};
                                          common::EXIST(c, "KESTRO.TRF", g.state.EXISTERGBNS);
                                          if (g.state.EXISTERGBNS == 0) c.EndProgram();
                                          g.state.DNDFACTOR = 50;
                                          try {
                                            for (game::Step step = game::Step::StartGame;
                                                 step != game::Step::Main1000;) {
                                              step = game::RunStep(g, step);
                                            }
                                            prepare(g);
                                            game::Run(g, from);
                                          } catch (const common::ProgramExit&) {
                                            run.state = g.state;
                                            throw;
                                          }
                                          run.state = g.state;
                                          c.EndProgram();
                                        },
                                        windowed};
  common::HeadlessRunOptions options_run;
  options_run.folder = folder.path();
  options_run.start_micros = *common::ParseClockTime(options.time);
  options_run.idle_ms = options.idle_ms;
  std::ostringstream out;
  EXPECT_TRUE(common::RunHeadless({program}, program.name, std::move(script), options_run, out));
  run.result = ParseRunOutput(out.str());
  return run;
}

inline StepRun RunFromStep(const Folder& folder, std::string_view keys, game::Step from,
                           const std::function<void(game::Game&)>& prepare,
                           RunOptions options = {}) {
  return RunFromStep(folder, Script(keys), from, prepare, options);
}

}  // namespace game_test
