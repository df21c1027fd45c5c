#include "game/quitting.hpp"

#include <string>
#include <string_view>

#include "game/saved_game.hpp"

namespace game {
namespace {

void At(Game& g, int row, int column, std::string_view text) {
  g.console.Locate(row, column);
  g.console.PrintText(text, true);
}

struct Tone {
  float hz;
  float ticks;
};

constexpr Tone kGameOverTones[] = {
    {600, 1}, {90, 2}, {300, 1}, {560, 1}, {90, 1}, {800, 2}, {1111, 1},
};
static_assert(std::size(kGameOverTones) == 7);

}  // namespace

Step ConfirmQuit(Game& g) {
  common::Console& c = g.console;
  for (;;) {
    c.SetColour(20, 0);
    At(g, 18, 32, "QUIT WITHOUT SAVE - OK ?");
    c.SetColour(7, 0);
    g.state.QIT = c.WaitKey();
    if (g.state.QIT == "\r") {
      // Nothing is written: the slot keeps its last saved game.
      c.ClearScreen();
      c.SetColour(7, 0);
      c.EndProgram();
    }
    if (g.state.QIT == "\x1b") {
      At(g, 18, 32, std::string(32, ' '));
      c.SetColour(7, 0);
      return Step::Main1130;
    }
  }
}

Step ConfirmSaveAndQuit(Game& g) {
  common::Console& c = g.console;
  for (;;) {
    c.SetColour(20, 0);
    At(g, 18, 32, "SAVE GAME AND QUIT GAME - OK ?");
    g.state.QIT = c.WaitKey();
    if (g.state.QIT == "\r") {
      // The question stays on the screen while the program ends.
      SaveGame(g);
      c.EndProgram();
    }
    if (g.state.QIT == "\x1b") {
      At(g, 18, 32, std::string(32, ' '));
      c.SetColour(7, 0);
      return Step::Main1130;
    }
  }
}

Step GameOver(Game& g) {
  common::Console& c = g.console;
  c.SetColour(20, 0);
  At(g, 18, 32, "*** GAME OVER *** PRESS ANY KEY ***");
  for (const Tone& tone : kGameOverTones) c.PlayTone(tone.hz, tone.ticks);
  g.state.X = c.WaitKey();
  // Nothing is written: the next start on this slot resumes its last saved game.
  ResetGameState(g);
  c.EndProgram();
}

}  // namespace game
