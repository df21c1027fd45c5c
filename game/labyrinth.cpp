#include "game/labyrinth.hpp"

#include <string>

#include "common/number.hpp"
#include "game/pickups.hpp"
#include "game/play_loop.hpp"

namespace game {
namespace {

constexpr int kWall = 178;
constexpr int kBlock = 219;

// The block area: rows 2 to 13, columns 4 to 27; blocks where row + column is odd.
constexpr bool IsBlock(int row, int column) {
  return row >= 2 && row <= 13 && column >= 4 && column <= 27 && (row + column) % 2 == 1;
}
constexpr bool IsFreeCell(int row, int column) {
  return row >= 2 && row <= 13 && column >= 4 && column <= 27 && (row + column) % 2 == 0;
}

// Every block has its one entry, in label order, and leads to a free cell of the block area,
// the block (5, 4) alone to the left opening (13, 3).
constexpr bool TeleportTableHolds() {
  int index = 0;
  for (int row = 2; row <= 13; ++row) {
    for (int column = 4; column <= 27; ++column) {
      if (!IsBlock(row, column)) continue;
      const Teleport& t = kTeleportTable[index++];
      if (t.row != row || t.column != column) return false;
      const bool opening = t.to_row == 13 && t.to_column == 3;
      if (opening != (row == 5 && column == 4)) return false;
      if (!opening && !IsFreeCell(t.to_row, t.to_column)) return false;
    }
  }
  return index == 144;
}
static_assert(std::size(kTeleportTable) == 144);
static_assert(TeleportTableHolds());

// The four moves; a move that meets a wall changes the same variable back.
struct Move {
  const char* key;
  float GameState::*coordinate;
  float by;
};
constexpr Move kMoves[] = {{"8", &GameState::L, -1},
                           {"2", &GameState::L, 1},
                           {"4", &GameState::H, -1},
                           {"6", &GameState::H, 1}};

void At(common::Console& c, int row, int column, const std::string& text) {
  c.Locate(row, column);
  c.PrintText(text, true);
}

}  // namespace

Step EnterLabyrinth(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  const std::string wall(1, static_cast<char>(kWall));
  c.SetColour(10, 0);
  s.BUL = std::string(1, static_cast<char>(kBlock));
  for (s.T = 1; s.T <= 30; ++s.T) {
    At(c, 1, static_cast<int>(s.T), wall);
    At(c, 14, static_cast<int>(s.T), wall);
  }
  for (s.T = 1; s.T <= 14; ++s.T) {
    for (int column : {1, 3, 28, 30}) At(c, static_cast<int>(s.T), column, wall);
  }
  At(c, 2, 2, "L");
  At(c, 2, 29, "L");
  At(c, 13, 3, " ");
  At(c, 13, 28, " ");
  std::string blocks = s.BUL;
  for (int i = 0; i < 11; ++i) blocks += " " + s.BUL;
  for (s.T = 3; s.T <= 13; s.T += 2) {
    At(c, static_cast<int>(s.T), 4, blocks);
    At(c, static_cast<int>(s.T) - 1, 5, blocks);
  }
  return Step::LabyrinthStep;
}

Step LabyrinthStep(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  c.SetColour(common::IntegerArgument(s.MAN), 0);
  At(c, common::IntegerArgument(s.L), common::IntegerArgument(s.H), "\x05");
  c.SetColour(7, 0);
  s.X = c.PollKey();
  if (s.X.size() == 2 && s.X[0] == '\0') {
    s.NUMKEY = static_cast<float>(static_cast<unsigned char>(s.X[1]));
    MapArrowKey(g);
  }
  const Move* move = nullptr;
  for (const Move& m : kMoves) {
    if (s.X == m.key) move = &m;
  }
  if (!move) return Step::LabyrinthStep;
  At(c, common::IntegerArgument(s.L), common::IntegerArgument(s.H), " ");
  s.*move->coordinate += move->by;
  if (c.ScreenCharAt(common::IntegerArgument(s.L), common::IntegerArgument(s.H)) == kWall) {
    s.*move->coordinate -= move->by;
    c.PlayTone(37, 1);
  }
  // Label 5095: a block sends the player on before an exit is looked at.
  if (c.ScreenCharAt(common::IntegerArgument(s.L), common::IntegerArgument(s.H)) == kBlock) {
    c.PlayTone(100, 1);
    return Step::LabyrinthTeleport;
  }
  for (const LabyrinthExit& exit : kLabyrinthExits) {
    if (s.L != static_cast<float>(exit.row) || s.H != static_cast<float>(exit.column)) continue;
    PlayOkTune(g);
    s.NR = static_cast<float>(exit.room);
    s.L = 5;
    s.H = 5;
    return Step::EnterRoom;
  }
  return Step::LabyrinthStep;
}

Step LabyrinthTeleport(Game& g) {
  GameState& s = g.state;
  for (const Teleport& t : kTeleportTable) {
    if (s.L != static_cast<float>(t.row) || s.H != static_cast<float>(t.column)) continue;
    s.L = static_cast<float>(t.to_row);
    s.H = static_cast<float>(t.to_column);
    break;
  }
  // A block without an entry would leave the player standing on it.
  return Step::LabyrinthStep;
}

}  // namespace game
