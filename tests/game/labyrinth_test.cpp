// The labyrinth between rooms 52 and 48: its drawing, its key loop, the teleport table and the
// two exits. The scenarios enter at label 5080 with the state that the "L" cells of rooms 52
// and 48 leave: the player on his entry cell and the play field blanked.
#include "game/labyrinth.hpp"

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "tests/game/run_from_step.hpp"

namespace game_test {
namespace {

using Cell = std::pair<int, int>;

constexpr Cell kFromRoom52{3, 2};
constexpr Cell kFromRoom48{3, 29};
constexpr Cell kExitToRoom52{2, 2};
constexpr Cell kExitToRoom48{2, 29};

// A game saved in `room`; the magic key is held, so entering room 48 plays no tune of its own.
void SaveInRoom(Folder& folder, int room) {
  game::GameState s = Folder::NewGame();
  s.NR = static_cast<float>(room);
  s.MAKEY = 1;
  folder.SaveGame(s);
}

// What the "L" cells leave for label 5080: the player on `start`, rows 1 to 14 blank.
std::function<void(game::Game&)> StandOn(Cell start) {
  return [start](game::Game& g) {
    g.state.L = static_cast<float>(start.first);
    g.state.H = static_cast<float>(start.second);
    g.console.SetColour(7, 0);
    for (int row = 1; row <= 14; ++row) {
      g.console.Locate(row, 1);
      g.console.PrintText(std::string(30, ' '), true);
    }
  };
}

StepRun RunLabyrinth(Folder& folder, Cell start, std::vector<common::ScriptItem> script) {
  SaveInRoom(folder, start.second > 15 ? 48 : 52);
  return RunFromStep(folder, std::move(script), game::Step::EnterLabyrinth, StandOn(start));
}
StepRun RunLabyrinth(Folder& folder, Cell start, std::string_view keys) {
  return RunLabyrinth(folder, start, Script(keys));
}

// The labyrinth as it stands on the screen once drawn.
int DrawnCell(int row, int column) {
  if (row == 1 || row == 14 || column == 1 || column == 30) return 178;
  if ((column == 3 || column == 28) && row != 13) return 178;
  if (row == 2 && (column == 2 || column == 29)) return 'L';
  if (column >= 4 && column <= 27 && (row + column) % 2 == 1) return 219;
  return ' ';
}

// Where character 5 stands in the play field; {0, 0} when nowhere.
Cell Player(const Frame& f) {
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) {
      if (f.Char(row, column) == 5) return {row, column};
    }
  }
  return {0, 0};
}

std::vector<std::string> Tones(const RunResult& run) {
  std::vector<std::string> tones;
  for (const auto& e : run.events) {
    if (e.starts_with("tone ") || e == "beep") tones.push_back(e);
  }
  return tones;
}

// Every cell of the play field shows the labyrinth as drawn, the player's cell aside.
void ExpectLabyrinthIntact(const Frame& f, Cell player) {
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) {
      if (Cell{row, column} == player) continue;
      EXPECT_EQ(f.Char(row, column), DrawnCell(row, column)) << "(" << row << ", " << column << ")";
    }
  }
}

// ---- the table ----

const game::Teleport* EntryOf(Cell block) {
  for (const auto& t : game::kTeleportTable) {
    if (t.row == block.first && t.column == block.second) return &t;
  }
  return nullptr;
}

TEST(TeleportTable, OneEntryForEveryBlock) {
  std::map<Cell, int> entries;
  for (const auto& t : game::kTeleportTable) ++entries[{t.row, t.column}];
  int blocks = 0;
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) {
      if (DrawnCell(row, column) != 219) continue;
      ++blocks;
      EXPECT_EQ(entries[Cell(row, column)], 1) << "block (" << row << ", " << column << ")";
    }
  }
  EXPECT_EQ(blocks, 144);
  EXPECT_EQ(entries.size(), 144u);
}

TEST(TeleportTable, DoubledAndMissingTargets) {
  std::map<Cell, std::set<Cell>> sources;
  for (const auto& t : game::kTeleportTable) {
    sources[{t.to_row, t.to_column}].insert({t.row, t.column});
  }
  EXPECT_EQ(sources.size(), 137u);
  const std::map<Cell, std::set<Cell>> doubled = {
      {{3, 7}, {{2, 9}, {3, 8}}},      {{11, 17}, {{5, 8}, {13, 20}}},
      {{11, 7}, {{8, 5}, {8, 23}}},    {{13, 17}, {{9, 20}, {12, 27}}},
      {{5, 17}, {{10, 15}, {13, 14}}}, {{9, 19}, {{11, 16}, {13, 10}}},
      {{7, 13}, {{12, 19}, {13, 4}}},
  };
  std::map<Cell, std::set<Cell>> found;
  for (const auto& [target, from] : sources) {
    if (from.size() > 1) found[target] = from;
  }
  EXPECT_EQ(found, doubled);

  std::set<Cell> untargeted;
  for (int row = 2; row <= 13; ++row) {
    for (int column = 4; column <= 27; ++column) {
      if (DrawnCell(row, column) == ' ' && !sources.contains({row, column})) {
        untargeted.insert({row, column});
      }
    }
  }
  const std::set<Cell> expected = {{3, 21}, {4, 22},  {5, 19}, {7, 5},
                                   {10, 6}, {10, 24}, {11, 9}, {13, 19}};
  EXPECT_EQ(untargeted, expected);
  EXPECT_EQ(sources[Cell(13, 3)], std::set<Cell>({Cell(5, 4)}));
  EXPECT_EQ(sources[Cell(13, 27)], std::set<Cell>({Cell(10, 27)}));
}

// A breadth-first search over the screen as drawn and the table: every cell the player can
// reach still leads to both exits, the free cells that no block names stay out of reach, and
// the shortest crossings take 29 keys each way.
TEST(TeleportTable, BothExitsStayReachable) {
  Folder folder;
  const Frame drawn = RunLabyrinth(folder, kFromRoom52, "").result.screen();
  const auto step = [&](Cell at, Cell by) {
    const Cell to{at.first + by.first, at.second + by.second};
    const int c = drawn.Char(to.first, to.second);
    if (c == 178) return at;
    if (c != 219) return to;
    const game::Teleport* t = EntryOf(to);
    return t ? Cell{t->to_row, t->to_column} : to;
  };
  const auto distances = [&](Cell from) {
    std::map<Cell, int> d{{from, 0}};
    std::deque<Cell> queue{from};
    while (!queue.empty()) {
      const Cell at = queue.front();
      queue.pop_front();
      if (at == kExitToRoom52 || at == kExitToRoom48) continue;
      for (Cell by : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
        const Cell to = step(at, by);
        if (d.emplace(to, d[at] + 1).second) queue.push_back(to);
      }
    }
    return d;
  };

  const auto from52 = distances(kFromRoom52);
  const auto from48 = distances(kFromRoom48);
  EXPECT_EQ(from52.at(kExitToRoom48), 29);
  EXPECT_EQ(from48.at(kExitToRoom52), 29);
  EXPECT_EQ(from52.at(kExitToRoom52), 1);
  EXPECT_EQ(from48.at(kExitToRoom48), 1);

  std::set<Cell> reachable;
  for (const auto* d : {&from52, &from48}) {
    for (const auto& [cell, n] : *d) reachable.insert(cell);
  }
  for (const Cell& cell : reachable) {
    if (cell == kExitToRoom52 || cell == kExitToRoom48) continue;
    const auto d = distances(cell);
    EXPECT_TRUE(d.contains(kExitToRoom52) && d.contains(kExitToRoom48))
        << "(" << cell.first << ", " << cell.second << ")";
  }
  for (Cell never : {Cell{3, 21}, Cell{4, 22}, Cell{5, 19}, Cell{7, 5}, Cell{10, 6}, Cell{10, 24},
                     Cell{11, 9}, Cell{13, 19}}) {
    EXPECT_FALSE(reachable.contains(never)) << never.first << ", " << never.second;
  }
  // Every other free cell of the block area can be reached.
  int free_cells = 0;
  for (int row = 2; row <= 13; ++row) {
    for (int column = 4; column <= 27; ++column) {
      free_cells += DrawnCell(row, column) == ' ' && reachable.contains({row, column});
    }
  }
  EXPECT_EQ(free_cells, 144 - 8);
}

// ---- the drawing ----

TEST(Labyrinth, DrawnInPlaceOfThePlayField) {
  Folder folder;
  const auto run = RunLabyrinth(folder, kFromRoom52, "SNAP");
  const Frame& f = run.result.frames.at(0);
  ExpectLabyrinthIntact(f, kFromRoom52);
  EXPECT_EQ(Player(f), kFromRoom52);
  EXPECT_EQ(f.Colour(3, 2), 14);
  for (Cell c : {Cell{1, 1}, Cell{14, 30}, Cell{7, 3}, Cell{7, 28}, Cell{2, 2}, Cell{2, 29},
                 Cell{2, 5}, Cell{13, 4}, Cell{13, 26}, Cell{12, 27}}) {
    EXPECT_EQ(f.Colour(c.first, c.second), 10) << c.first << ", " << c.second;
  }
  EXPECT_EQ(run.state.BUL, "\xDB");
  EXPECT_TRUE(Tones(run.result).empty());

  // Outside the play field the screen is as room 52 left it.
  const Frame before = RunGame(folder, "SNAP").frames.at(0);
  for (int row = 1; row <= 25; ++row) {
    const int from = row <= 14 ? 31 : 1;
    EXPECT_EQ(f.text[row - 1].substr(from - 1), before.text[row - 1].substr(from - 1)) << row;
    EXPECT_EQ(f.colour[row - 1].substr(from - 1), before.colour[row - 1].substr(from - 1)) << row;
  }
}

// ---- the key loop ----

struct MoveCase {
  const char* what;
  Cell start;
  const char* keys;
  Cell end;
  std::vector<std::string> tones;
};

const std::string kWallTone = "tone 37 1";
const std::string kBlockTone = "tone 100 1";

const MoveCase kMoves[] = {
    {"left corridor, outer wall", {3, 2}, "\"4\"", {3, 2}, {kWallTone}},
    {"left corridor, inner wall", {3, 2}, "\"6\"", {3, 2}, {kWallTone}},
    {"left corridor, foot", {3, 2}, "\"22222222222\"", {13, 2}, {kWallTone}},
    {"into the left opening", {13, 2}, "\"6\"", {13, 3}, {}},
    {"left opening, wall above", {13, 3}, "\"8\"", {13, 3}, {kWallTone}},
    {"block beside the left opening", {13, 2}, "\"66\"", {7, 13}, {kBlockTone}},
    {"free cell, wall above", {2, 4}, "\"8\"", {2, 4}, {kWallTone}},
    {"free cell, inner wall left", {2, 4}, "\"4\"", {2, 4}, {kWallTone}},
    {"free cell, block right", {2, 4}, "\"6\"", {3, 5}, {kBlockTone}},
    {"free cell, block below", {2, 4}, "\"2\"", {6, 6}, {kBlockTone}},
    {"block that leads back beside itself", {3, 7}, "\"6\"", {3, 7}, {kBlockTone}},
    {"block to the left opening, on to the corridor", {5, 5}, "\"44\"", {13, 2}, {kBlockTone}},
    {"block to the cell by the right opening", {11, 27}, "\"8\"", {13, 27}, {kBlockTone}},
    {"right opening to the corridor", {13, 27}, "\"66\"", {13, 29}, {}},
    {"right corridor, inner wall", {3, 29}, "\"4\"", {3, 29}, {kWallTone}},
    {"right corridor, outer wall", {3, 29}, "\"6\"", {3, 29}, {kWallTone}},
    {"right corridor, foot", {13, 29}, "\"2\"", {13, 29}, {kWallTone}},
    {"arrow keys move as the digits", {3, 2}, "DOWN DOWN UP", {4, 2}, {}},
    {"arrow key into a wall", {3, 29}, "RIGHT", {3, 29}, {kWallTone}},
    {"arrow key onto a block", {2, 4}, "RIGHT", {3, 5}, {kBlockTone}},
};

TEST(Labyrinth, MovesWallsAndBlocks) {
  for (const MoveCase& m : kMoves) {
    SCOPED_TRACE(m.what);
    Folder folder;
    const auto run = RunLabyrinth(folder, m.start, m.keys);
    const Frame& f = run.result.screen();
    EXPECT_EQ(Player(f), m.end);
    EXPECT_EQ(f.Colour(m.end.first, m.end.second), 14);
    EXPECT_EQ(run.state.L, static_cast<float>(m.end.first));
    EXPECT_EQ(run.state.H, static_cast<float>(m.end.second));
    EXPECT_EQ(run.state.NR, m.start.second > 15 ? 48 : 52);
    EXPECT_EQ(Tones(run.result), m.tones);
    // Blocks used stay on the screen; every cell left is blank again.
    ExpectLabyrinthIntact(f, m.end);
  }
}

TEST(Labyrinth, OtherKeysChangeNothing) {
  auto script = Script("SNAP ESC F1 \"a\" \"Z\" \"5\" \"9\" \" \" ENTER BS TAB KEY:0");
  for (std::uint8_t scan : {71, 73, 83, 59, 60}) {
    script.push_back({common::ScriptItem::Kind::kKey, common::KeyEvent::Scan(scan), 0});
  }
  for (auto extra : Script("WAIT:3000 SNAP \"8\" SNAP")) script.push_back(extra);
  Folder folder;
  const auto run = RunLabyrinth(folder, kFromRoom52, std::move(script));
  const auto& frames = run.result.frames;
  ASSERT_GE(frames.size(), 3u);
  // No move, no message, no question, no demon: the screen stays as it was.
  EXPECT_EQ(frames[1].text, frames[0].text);
  EXPECT_EQ(frames[1].colour, frames[0].colour);
  EXPECT_EQ(Tones(run.result),
            (std::vector<std::string>{"tone 500 1", "tone 750 1", "tone 1000 1"}));
  // The keys did not stop the loop: "8" still leads out.
  EXPECT_EQ(frames[2].Char(2, 5), ' ');
  EXPECT_EQ(Player(frames[2]), (Cell{5, 5}));
}

// ---- the crossings and the exits ----

struct Leg {
  const char* keys;
  Cell end;
};

// The fewest keys from one side to the other: 29 each way.
TEST(Labyrinth, ShortestCrossingFromRoom52ToRoom48) {
  const Leg legs[] = {
      {"\"2222222222\"", {13, 2}}, {"\"6\"", {13, 3}},  {"\"6\"", {7, 13}},  {"\"8\"", {12, 12}},
      {"\"6\"", {5, 11}},          {"\"4\"", {10, 26}}, {"\"6\"", {13, 27}}, {"\"66\"", {13, 29}},
      {"\"8888888888\"", {3, 29}}, {"\"8\"", {5, 5}},  // room 48
  };
  std::string keys;
  for (const Leg& leg : legs) keys += std::string(leg.keys) + " SNAP ";
  keys += "\"2\"";
  Folder folder;
  const auto run = RunLabyrinth(folder, kFromRoom52, keys);
  int presses = 0;
  for (const Leg& leg : legs) presses += static_cast<int>(std::string(leg.keys).size()) - 2;
  EXPECT_EQ(presses, 29);
  const auto& frames = run.result.frames;
  ASSERT_EQ(frames.size(), std::size(legs) + 1);
  for (std::size_t i = 0; i < std::size(legs); ++i) {
    EXPECT_EQ(Player(frames[i]), legs[i].end) << "after " << legs[i].keys << " (leg " << i << ")";
  }
  const Frame& room48 = frames[std::size(legs) - 1];
  EXPECT_EQ(room48.Char(3, 5), 'L');  // room 48's own entrance
  EXPECT_EQ(room48.Char(6, 1), 8);
  EXPECT_EQ(room48.Char(2, 5), ' ');  // the blocks are gone
  EXPECT_EQ(run.state.NR, 48);
  EXPECT_EQ(Tones(run.result),
            (std::vector<std::string>{kBlockTone, kBlockTone, kBlockTone, kBlockTone, kBlockTone,
                                      "tone 500 1", "tone 750 1", "tone 1000 1"}));
  // The play loop has the player again.
  EXPECT_EQ(Player(run.result.screen()), (Cell{6, 5}));
}

TEST(Labyrinth, ShortestCrossingFromRoom48ToRoom52WithArrowKeys) {
  const Leg legs[] = {
      {"DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN", {13, 29}},
      {"LEFT LEFT", {13, 27}},
      {"UP", {13, 17}},
      {"LEFT", {3, 23}},
      {"UP", {3, 11}},
      {"RIGHT", {6, 4}},
      {"UP", {13, 3}},
      {"LEFT", {13, 2}},
      {"UP UP UP UP UP UP UP UP UP UP", {3, 2}},
      {"UP", {5, 5}},  // room 52
  };
  std::string keys;
  int presses = 0;
  for (const Leg& leg : legs) {
    keys += std::string(leg.keys) + " SNAP ";
    presses += static_cast<int>(Script(leg.keys).size());
  }
  EXPECT_EQ(presses, 29);
  Folder folder;
  const auto run = RunLabyrinth(folder, kFromRoom48, keys);
  const auto& frames = run.result.frames;
  ASSERT_EQ(frames.size(), std::size(legs) + 1);
  for (std::size_t i = 0; i < std::size(legs); ++i) {
    EXPECT_EQ(Player(frames[i]), legs[i].end) << "after " << legs[i].keys;
  }
  const Frame& room52 = frames[std::size(legs) - 1];
  EXPECT_EQ(room52.Char(4, 4), 'L');  // room 52's own entrance
  EXPECT_EQ(room52.Char(2, 5), ' ');
  EXPECT_EQ(run.state.NR, 52);
  EXPECT_EQ(Tones(run.result),
            (std::vector<std::string>{kBlockTone, kBlockTone, kBlockTone, kBlockTone, kBlockTone,
                                      "tone 500 1", "tone 750 1", "tone 1000 1"}));
}

// Each side's first "8" leads straight back out; the room is entered at (5, 5) whatever its map
// shows there.
TEST(Labyrinth, EachEntryLeadsBackToItsRoom) {
  struct Side {
    Cell start;
    int room;
    Cell entrance;
  };
  for (const Side& side : {Side{kFromRoom52, 52, {4, 4}}, Side{kFromRoom48, 48, {3, 5}}}) {
    SCOPED_TRACE(side.room);
    Folder folder;
    folder.SetCell(side.room, 5, 5, kMapWall);
    const auto run = RunLabyrinth(folder, side.start, "SNAP \"8\" SNAP \"2\"");
    const auto& frames = run.result.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(Player(frames[0]), side.start);
    EXPECT_EQ(Player(frames[1]), (Cell{5, 5}));
    EXPECT_EQ(frames[1].Colour(5, 5), 14);
    EXPECT_EQ(frames[1].Char(side.entrance.first, side.entrance.second), 'L');
    EXPECT_EQ(frames[1].Char(2, 2), ' ');
    EXPECT_EQ(frames[1].Char(2, 29), ' ');
    EXPECT_EQ(run.state.NR, side.room);
    EXPECT_EQ(Tones(run.result),
              (std::vector<std::string>{"tone 500 1", "tone 750 1", "tone 1000 1"}));
    // Play goes on in the room: the next key moves the player, and his cell of arrival is left
    // blank.
    EXPECT_EQ(Player(run.result.screen()), (Cell{6, 5}));
    EXPECT_EQ(run.result.screen().Char(5, 5), ' ');
  }
}

// Walking into a room's "L" during play draws the labyrinth with the player on that side.
TEST(Labyrinth, WalkedIntoFromEachRoom) {
  struct Side {
    int room;
    Cell stand;
    const char* key;
    Cell start;
  };
  for (const Side& side :
       {Side{52, {4, 5}, "\"4\"", kFromRoom52}, Side{48, {3, 4}, "\"6\"", kFromRoom48}}) {
    SCOPED_TRACE(side.room);
    Folder folder;
    game::GameState s = Folder::NewGame();
    s.NR = static_cast<float>(side.room);
    s.L = static_cast<float>(side.stand.first);
    s.H = static_cast<float>(side.stand.second);
    s.MAKEY = 1;
    folder.SaveGame(s);
    const auto run = RunGame(folder, std::string(side.key) + " SNAP");
    ASSERT_GE(run.frames.size(), 1u);
    EXPECT_EQ(Player(run.frames[0]), side.start);
    ExpectLabyrinthIntact(run.frames[0], side.start);
  }
}

}  // namespace
}  // namespace game_test
