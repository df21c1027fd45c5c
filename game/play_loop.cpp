/*
 * Runs one pass of play as a chain of steps that fall through from the entry step until one
 * returns the routine to run next. The screen serves as the map: the figure stands at row L,
 * column H, and the character read there decides between wall, blocker and object. X keeps its key
 * through the pass, so a routine that returns to a middle step has that key handled again.
 */
#include "game/play_loop.hpp"

#include <string_view>

#include "common/number.hpp"
#include "game/demons.hpp"

namespace game {
namespace {

struct ArrowKey {
  int scan;
  const char* move;
};
// Scan codes for up, down, left and right; the move keys are the digits at the same places on the
// numeric keypad.
constexpr ArrowKey kArrowKeys[] = {{72, "8"}, {80, "2"}, {75, "4"}, {77, "6"}};

struct Blocker {
  int code;
  Step routine;
};
// Every character of LUCAMA has its route; only "?" bumps.
constexpr Blocker kBlockers[] = {
    {186, Step::BlockedMove}, {1, Step::BlockedMove},  {8, Step::BlockedMove},
    {15, Step::BlockedMove},  {65, Step::BlockedMove}, {66, Step::BlockedMove},
    {67, Step::BlockedMove},  {68, Step::BlockedMove}, {63, Step::BumpAction},
    {69, Step::BlockedMove},  {85, Step::BlockedMove}, {77, Step::BlockedMove},
    {76, Step::BlockedMove},  {73, Step::BlockedMove},
};
// The size of kLUCAMA includes its closing zero, hence the minus 1.
static_assert(std::size(kBlockers) == sizeof(kLUCAMA) - 1);

// The cast matters where char is signed: "\xBA" would be negative and never equal 186.
constexpr bool EveryBlockerRouted() {
  for (std::size_t i = 0; i + 1 < sizeof(kLUCAMA); ++i) {
    bool found = false;
    for (const Blocker& b : kBlockers)
      found = found || b.code == static_cast<unsigned char>(kLUCAMA[i]);
    if (!found) return false;
  }
  return true;
}
static_assert(EveryBlockerRouted());

}  // namespace

bool IsWall(int code) {
  return code == 178 || code == 177 || code == 176 || code == 219;
}

// Other scan codes leave X as its two characters, which match no move key.
void MapArrowKey(Game& g) {
  for (const ArrowKey& k : kArrowKeys) {
    if (g.state.NUMKEY == static_cast<float>(k.scan)) g.state.X = k.move;
  }
}

Step BlockerDispatch(Game& g) {
  for (const Blocker& b : kBlockers) {
    if (g.state.LU == static_cast<float>(b.code)) return b.routine;
  }
  return Step::BlockedMove;
}

Step MainLoop(Game& g, Step step) {
  common::Console& c = g.console;
  GameState& s = g.state;
  const auto row = [&] { return common::IntegerArgument(s.L); };
  const auto column = [&] { return common::IntegerArgument(s.H); };
  // Call this before changing L or H, because the cell is read from the state at the time of the
  // call.
  const auto blank_figure = [&] {
    c.Locate(row(), column());
    c.PrintText(" ", true);
  };
  // Reports a wall at the new cell; the caller then takes its step back.
  const auto bounce = [&] {
    if (!IsWall(c.ScreenCharAt(row(), column()))) return false;
    c.PlayTone(37, 1);
    return true;
  };
  switch (step) {
    case Step::Main1000:
      s.LUCAMA = kLUCAMA;
      [[fallthrough]];
    case Step::Main1010:
      c.SetColour(common::IntegerArgument(s.MAN), 0);
      c.Locate(row(), column());
      c.PrintText("\x05", true);
      c.SetColour(7, 0);
      [[fallthrough]];
    case Step::Main1020:
      s.X = c.PollKey();
      // A key without a character arrives as a zero byte followed by its scan code.
      if (s.X.size() == 2 && s.X[0] == '\0') {
        s.NUMKEY = static_cast<float>(static_cast<unsigned char>(s.X[1]));
        MapArrowKey(g);
      }
      [[fallthrough]];
    case Step::Main1030:
      // From row 1, L becomes 0, is set to 14 and the exit returns before the screen is read, so
      // the figure enters the next room at the bottom, in the same column.
      if (s.X == "8") {
        blank_figure();
        s.L -= 1;
        if (s.L < 1) {
          s.L = 14;
          return Step::ExitNorth;
        }
        if (bounce()) s.L += 1;
      }
      [[fallthrough]];
    case Step::Main1040:
      if (s.X == "2") {
        blank_figure();
        s.L += 1;
        if (s.L > 14) {
          s.L = 1;
          return Step::ExitSouth;
        }
        if (bounce()) s.L -= 1;
      }
      [[fallthrough]];
    case Step::Main1050:
      if (s.X == "4") {
        blank_figure();
        s.H -= 1;
        if (s.H < 1) {
          s.H = 30;
          return Step::ExitWest;
        }
        if (bounce()) s.H += 1;
      }
      [[fallthrough]];
    case Step::Main1060:
      if (s.X == "6") {
        blank_figure();
        s.H += 1;
        if (s.H > 30) {
          s.H = 1;
          return Step::ExitEast;
        }
        if (bounce()) s.H -= 1;
      }
      [[fallthrough]];
    case Step::Main1080:
      // After a bounce this reads the figure's own cell, already blanked, so LU is 32 and nothing
      // blocks.
      s.LU = static_cast<float>(c.ScreenCharAt(row(), column()));
      if (s.LU == 205) return Step::BlockedMove;
      [[fallthrough]];
    case Step::Main1085:
      if (s.LUCAMA.find(static_cast<char>(static_cast<int>(s.LU))) != std::string::npos) {
        return Step::BlockerDispatch;
      }
      [[fallthrough]];
    case Step::Main1090:
      if (s.X == "\x1b") return Step::ConfirmQuit;
      [[fallthrough]];
    case Step::Main1100:
      if (s.LIVES == 0) return Step::GameOver;
      [[fallthrough]];
    case Step::Main1105: {
      // Wall, blank and the figure itself need no pick-up test; other characters that got this far
      // do.
      const int here = c.ScreenCharAt(row(), column());
      if (here != 178 && here != 32 && here != 5) return Step::CheckPickup;
    }
      [[fallthrough]];
    case Step::Main1110:
      // Must come before the text comparison below, which "\xE2" would also pass.
      if (s.X == "\xE2") return Step::ConfirmSaveAndQuit;
      [[fallthrough]];
    case Step::Main1120:
      // Compared as texts, byte by byte without sign (as char_traits<char> compares): any key
      // whose first byte is above "9".
      if (s.X > std::string("9")) return Step::HandleTypedCommand;
      [[fallthrough]];
    case Step::Main1130:
      if (g.clock.StepDue(c, s)) MoveDemon(g);
      g.clock.AfterStep(c, s);
      [[fallthrough]];
    case Step::Main1140:
    default:
      // The next pass draws the figure again, which a move has blanked at its old cell.
      return Step::Main1010;
  }
}

}  // namespace game
