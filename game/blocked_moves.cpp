#include "game/blocked_moves.hpp"

namespace game {

// Not built yet: takes the step back and redraws the figure; no message, passage or gate.
Step BlockedMove(Game& g) {
  GameState& s = g.state;
  if (s.X == "8") s.L += 1;
  if (s.X == "2") s.L -= 1;
  if (s.X == "4") s.H += 1;
  if (s.X == "6") s.H -= 1;
  return Step::BumpAction;
}

// Not built yet: draws the figure and goes on polling; no bump effects.
Step BumpAction(Game& g) {
  GameState& s = g.state;
  g.console.SetColour(static_cast<int>(s.MAN), 0);
  g.console.Locate(static_cast<int>(s.L), static_cast<int>(s.H));
  g.console.PrintText("\x05", true);
  g.console.SetColour(7, 0);
  return Step::Main1020;
}

}  // namespace game
