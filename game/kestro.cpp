/*
 * Sets up the clock and game state, then plays until End.
 */
#include "game/kestro.hpp"

#include "common/exist.hpp"
#include "game/game.hpp"

namespace game {

void RunKestro(common::Console& console, BuildKind build) {
  auto clock = MakeDemonClock(build);
  Game g{console, build, *clock, GameState{}};
  common::EXIST(console, "KESTRO.TRF", g.state.EXISTERGBNS);
  if (g.state.EXISTERGBNS == 0) console.EndProgram();
  // Survives ResetGameState; a DND of 4 gives 4 * 50 = 200 ms.
  g.state.DNDFACTOR = 50;
  Run(g, Step::StartGame);
  console.EndProgram();
}

}  // namespace game
