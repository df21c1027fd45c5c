#include "game/blocked_moves.hpp"

#include <array>
#include <iterator>
#include <string>

#include "common/number.hpp"
#include "game/pickups.hpp"

namespace game {
namespace {

constexpr int kAnyRoom = -1;
constexpr int kNoCode = -1;

// A message that explains why the move was refused. Each waits for one key, which is not
// thrown away: it becomes the key of the next pass.
struct BlockMessage {
  std::array<int, 2> rooms;  // kAnyRoom: every room
  std::array<int, 3> codes;  // unused ones kNoCode
  const char* text;
  bool tone_first;  // the tone before the text, or after it
  int erase;        // blanks that erase the message
};

constexpr BlockMessage kBlockMessages[] = {
    {{59, 9}, {1, kNoCode, kNoCode}, "THE DEMON IS BLOCKING YOUR WAY", false, 30},
    {{kAnyRoom, kAnyRoom}, {15, kNoCode, kNoCode}, "THE STONE IS BLOCKING YOUR WAY ", true, 39},
    {{kAnyRoom, kAnyRoom}, {205, 186, 8}, "THE DOOR IS LOCKED         ", true, 32},
};
static_assert(std::size(kBlockMessages) == 3);

struct Passage {
  int room;
  char marker;
  int row;  // the arrival cell in the target room
  int column;
  int target;
};

// Tested in this order; the first entry of the room and marker runs.
constexpr Passage kPassageTable[] = {
    {37, 'M', 10, 10, 60}, {60, 'M', 13, 11, 37}, {81, 'M', 6, 10, 82}, {82, 'M', 12, 11, 81},
    {32, 'M', 12, 3, 87},  {87, 'M', 3, 14, 32},  {85, 'M', 5, 10, 91}, {91, 'M', 11, 10, 85},
    {86, 'A', 5, 10, 88},  {86, 'B', 5, 10, 89},  {86, 'C', 5, 10, 90}, {88, 'A', 11, 4, 86},
    {89, 'B', 11, 15, 86}, {90, 'C', 11, 25, 86}, {25, 'M', 4, 12, 92}, {92, 'M', 2, 14, 25},
};

// Every room and marker stands once, and every passage has its way back.
constexpr bool PassagesHold() {
  for (std::size_t i = 0; i < std::size(kPassageTable); ++i) {
    const Passage& p = kPassageTable[i];
    if (p.room == p.target || p.target < 0 || p.target >= kRoomCount) return false;
    if (p.row < 1 || p.row > 14 || p.column < 1 || p.column > 30) return false;
    bool back = false;
    for (std::size_t j = 0; j < std::size(kPassageTable); ++j) {
      const Passage& q = kPassageTable[j];
      if (j != i && q.room == p.room && q.marker == p.marker) return false;
      back = back || (q.room == p.target && q.target == p.room);
    }
    if (!back) return false;
  }
  return true;
}
static_assert(std::size(kPassageTable) == 16);
static_assert(PassagesHold());

// The markers that leave play for the labyrinth or the finale gate, after the passages.
struct HandOver {
  int room;
  char marker;
  Step step;
  int row;  // the labyrinth's entry cell
  int column;
};

constexpr HandOver kHandOvers[] = {
    {52, 'L', Step::EnterLabyrinth, 3, 2},
    {48, 'L', Step::EnterLabyrinth, 3, 29},
    {41, 'A', Step::FinaleGate, 0, 0},
};
static_assert(std::size(kHandOvers) == 3);

struct StepBack {
  const char* key;
  int rows;
  int columns;
};
constexpr StepBack kStepBacks[] = {{"8", 1, 0}, {"2", -1, 0}, {"4", 0, 1}, {"6", 0, -1}};

void DrawFigure(Game& g) {
  common::Console& c = g.console;
  c.SetColour(common::IntegerArgument(g.state.MAN), 0);
  c.Locate(common::IntegerArgument(g.state.L), common::IntegerArgument(g.state.H));
  c.PrintText("\x05", true);
  c.SetColour(7, 0);
}

bool Applies(const GameState& s, const BlockMessage& m) {
  bool room = false;
  for (int r : m.rooms) room = room || r == kAnyRoom || s.NR == static_cast<float>(r);
  bool code = false;
  for (int c : m.codes) code = code || (c != kNoCode && s.LU == static_cast<float>(c));
  return room && code;
}

Step ShowMessage(Game& g, const BlockMessage& m) {
  common::Console& c = g.console;
  c.SetColour(14, 0);
  if (m.tone_first) c.PlayTone(70, 1);
  c.Locate(18, 32);
  c.PrintText(m.text, true);
  if (!m.tone_first) c.PlayTone(70, 1);
  g.state.X = c.WaitKey();
  c.Locate(18, 32);
  c.PrintText(std::string(static_cast<std::size_t>(m.erase), ' '), true);
  c.SetColour(7, 0);
  return Step::Main1030;
}

bool IsMarker(const GameState& s, int room, char marker) {
  return s.NR == static_cast<float>(room) && s.LU == static_cast<float>(marker);
}

Step HandOverTo(Game& g, const HandOver& h) {
  PlayOkTune(g);
  if (h.step != Step::EnterLabyrinth) return h.step;
  common::Console& c = g.console;
  g.state.L = static_cast<float>(h.row);
  g.state.H = static_cast<float>(h.column);
  for (int row = 1; row <= 14; ++row) {
    c.Locate(row, 1);
    c.PrintText(std::string(30, ' '), true);
  }
  return h.step;
}

// The bump effects: each draws or counts something and goes on polling.
void BombBump(Game& g) {
  PlayOkTune(g);
  g.state.BMB += 1;
  PrintCounterLine(g, 8, kBombsLabel, g.state.BMB);
}

void OpenCellBump(Game& g) {
  // Not stored: the room map shows the cell again at the next entry.
  g.console.Locate(14, 11);
  g.console.PrintText(" ", true);
  PlayOkTune(g);
}

void CoinBump(Game& g) {
  GameState& s = g.state;
  PlayOkTune(g);
  s.SC += 1;
  PrintCounterLine(g, 6, kSilverCoinsLabel, s.SC);
  if (s.SC > 6) {
    s.R20DS = 1;
    s.R99SC = 1;
  }
}

void WallBump(Game& g) {
  g.console.Locate(11, 21);
  g.console.PrintText("\xB2", true);
  for (int t = 1000; t >= 100; t -= 250) g.console.PlayTone(static_cast<float>(t), 1);
  g.state.R100DS = 1;
}

struct Bump {
  int room;
  void (*effect)(Game&);
};
constexpr Bump kBumps[] = {{96, BombBump}, {98, OpenCellBump}, {99, CoinBump}, {100, WallBump}};
static_assert(std::size(kBumps) == 4);

}  // namespace

Step BlockedMove(Game& g) {
  GameState& s = g.state;
  for (const StepBack& back : kStepBacks) {
    if (s.X != back.key) continue;
    s.L += static_cast<float>(back.rows);
    s.H += static_cast<float>(back.columns);
  }
  // The blocking character stays on screen where it was.
  DrawFigure(g);
  for (const BlockMessage& m : kBlockMessages) {
    if (Applies(s, m)) return ShowMessage(g, m);
  }
  for (const Passage& p : kPassageTable) {
    if (!IsMarker(s, p.room, p.marker)) continue;
    PlayOkTune(g);
    // The arrival cell is not read: the figure is drawn there whatever the room shows.
    s.L = static_cast<float>(p.row);
    s.H = static_cast<float>(p.column);
    s.NR = static_cast<float>(p.target);
    return Step::EnterRoom;
  }
  for (const HandOver& h : kHandOvers) {
    if (IsMarker(s, h.room, h.marker)) return HandOverTo(g, h);
  }
  return Step::BumpAction;
}

Step BumpAction(Game& g) {
  DrawFigure(g);
  for (const Bump& bump : kBumps) {
    if (g.state.NR != static_cast<float>(bump.room)) continue;
    bump.effect(g);
    break;
  }
  return Step::Main1020;
}

}  // namespace game
