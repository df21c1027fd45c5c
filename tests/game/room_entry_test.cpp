// Room entry: the map, the objects by the flags, the demon placement and the entry events.
#include "game/room_entry.hpp"

#include <set>
#include <tuple>

#include "tests/game/demon_rig.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

using game::GameState;

// Enters rooms with prepared maps and flags and compares the resulting cells, colours and state.
// Some tests call EnterRoom directly on a DemonRig and look at its console; others save a game in
// the room and let RunGame restore it, which also covers events, the status lines and the file
// written afterwards. Maps with known contents, either Letters() or one repeated character, make
// each overprinted cell stand out. Letter gives the expected character for a cell from its row and
// column, both counted from 1.
constexpr int Letter(int row, int column) {
  return 'a' + ((row - 1) * 30 + column - 1) % 26;
}

// Every cell of the field holds its own letter, so what an entry prints over stands out.
std::string Letters() {
  std::string map;
  // The 420 cells are 14 rows of 30, stored row by row. Index 30 is row 2, column 1, and 30 % 26 =
  // 4 makes it 'e', the same as Letter(2, 1); the two formulas must stay in step.
  for (int i = 0; i < 420; ++i) map.push_back(static_cast<char>('a' + i % 26));
  return map;
}

TEST(RoomEntry, RoomWithoutStepsShowsItsMapInTheRoomColour) {
  DemonRig bench;
  GameState& s = bench.g.state;
  // NR is left as the rig sets it, so this test depends on the rig starting in room 0.
  s.ROOM[0] = Letters();
  s.RAUMCOL = 11;
  // Set beforehand so that the 0 expected below can come only from the entry itself.
  s.DEMON = 1;
  // Fills columns 32 to 70 of row 18 and 32 to 61 of row 22, exactly the cells that must read
  // blank after the entry.
  bench.g.console.Locate(18, 32);
  bench.g.console.PrintText(std::string(39, 'm'), false);
  bench.g.console.Locate(22, 32);
  bench.g.console.PrintText(std::string(30, 'i'), false);
  EXPECT_EQ(game::EnterRoom(bench.g), game::Step::Main1000);
  for (int r = 1; r <= 14; ++r) {
    for (int c = 1; c <= 30; ++c) {
      EXPECT_EQ(bench.At(r, c).ch, Letter(r, c));
      EXPECT_EQ(bench.At(r, c).fg, 11);
    }
  }
  for (int c = 32; c <= 70; ++c) EXPECT_EQ(bench.At(18, c).ch, ' ') << c;
  for (int c = 32; c <= 61; ++c) EXPECT_EQ(bench.At(22, c).ch, ' ') << c;
  EXPECT_EQ(s.DEMON, 0);
  EXPECT_EQ(s.WAHLROOM, s.ROOM[0]);
  EXPECT_EQ(s.AA, s.ROOM[0].substr(0, 30));
  // Offset 390 is 13 * 30, the start of row 14: AA holds the top row of the map and NN the bottom
  // one.
  EXPECT_EQ(s.NN, s.ROOM[0].substr(390, 30));
  // The room was drawn in 11, so a pen colour of 7 shows that the entry puts grey back for
  // whatever prints next.
  EXPECT_EQ(bench.g.console.screen().fg(), 7);
}

TEST(RoomEntry, ShortMapIsDrawnAsFarAsItGoes) {
  DemonRig bench;
  GameState& s = bench.g.state;
  s.NR = 5;
  // 45 characters fill row 1 and the first 15 columns of row 2, which puts the end of the map
  // between the two cells checked in row 2.
  s.ROOM[5] = std::string(45, 'x');
  bench.g.console.Locate(3, 1);
  // Old contents in row 3, beyond the end of the map, prove that the field is cleared and not just
  // drawn over.
  bench.g.console.PrintText(std::string(30, 'o'), false);
  game::EnterRoom(bench.g);
  EXPECT_EQ(bench.At(2, 15).ch, 'x');
  EXPECT_EQ(bench.At(2, 16).ch, ' ');
  EXPECT_EQ(bench.At(3, 1).ch, ' ');
  // The overlay steps run all the same: the wall of row 1 and the hearts.
  EXPECT_EQ(bench.At(1, 14).ch, 178);
  EXPECT_EQ(bench.At(3, 15).ch, 3);
}

TEST(RoomEntry, OverlayTextsWithoutAColourOfTheirOwnStayGrey) {
  DemonRig bench;
  GameState& s = bench.g.state;
  s.NR = 86;
  s.ROOM[86] = Letters();
  // A room colour other than 7 is needed here; with 7, an overlay that wrongly took the room
  // colour would look right.
  s.RAUMCOL = 14;
  game::EnterRoom(bench.g);
  EXPECT_EQ(bench.At(1, 1).fg, 14);
  for (auto [r, c, ch] : {std::tuple{12, 4, 'A'}, {12, 15, 'B'}, {12, 25, 'C'}, {7, 30, '\xB2'}}) {
    // '\xB2' is negative where char is signed, so it is converted to 178 before it is compared
    // with the cell's code.
    EXPECT_EQ(bench.At(r, c).ch, static_cast<unsigned char>(ch));
    EXPECT_EQ(bench.At(r, c).fg, 7);
  }
  // Items of a colour of their own, and the bump marker in grey, in room 2 and 96.
  s.NR = 2;
  s.ROOM[2] = Letters();
  game::EnterRoom(bench.g);
  EXPECT_EQ(bench.At(4, 4).ch, 222);
  EXPECT_EQ(bench.At(4, 4).fg, 9);
  s.NR = 96;
  s.ROOM[96] = Letters();
  game::EnterRoom(bench.g);
  EXPECT_EQ(bench.At(13, 11).ch, '?');
  EXPECT_EQ(bench.At(13, 11).fg, 7);
}

struct Cell {
  int row;
  int column;
  int ch;
  int fg;
};

// What a room shows after entry for a few flag settings.
struct ObjectCase {
  const char* what;
  int room;
  // Runs on the state just before the entry, after the room and its map are set.
  std::function<void(GameState&)> set;
  std::vector<Cell> cells;  // fg -1: any colour
};

TEST(RoomEntry, ObjectsFollowTheFlags) {
  // A cell expected as Letter(r, c) in colour 7 is one where nothing was printed. In room 9 with
  // five coins, cell (6, 29) has index 178, and 178 % 26 = 22 gives 'w', the bare map; in a new
  // game the same cell shows glyph 1.
  const ObjectCase cases[] = {
      {"room 9, new game", 9, [](GameState&) {}, {{6, 29, 1, 1}, {7, 29, 1, 1}, {13, 28, 179, 3}}},
      {"room 9, five coins", 9, [](GameState& s) { s.SC = 5; }, {{6, 29, Letter(6, 29), 7}}},
      {"room 20, six coins",
       20,
       [](GameState& s) { s.SC = 6; },
       {{6, 10, 205, 12}, {6, 20, 205, 12}}},
      {"room 36", 36, [](GameState&) {}, {{11, 29, 197, 30}}},
      {"room 30", 30, [](GameState&) {}, {{2, 2, 236, 4}, {6, 7, 'y', 2}}},
      {"room 96, a bomb held", 96, [](GameState& s) { s.BMB = 1; }, {{13, 11, Letter(13, 11), 7}}},
      {"room 99, coin taken", 99, [](GameState& s) { s.R99SC = 1; }, {{13, 11, Letter(13, 11), 7}}},
      {"room 97", 97, [](GameState&) {}, {{13, 11, 172, 0}}},
      {"room 100, wall left",
       100,
       [](GameState& s) { s.R100DS = 1; },
       {{3, 13, '?', 7}, {11, 21, 178, 7}}},
      {"room 5, wall of room 100 left", 5, [](GameState& s) { s.R100DS = 1; }, {{11, 21, 178, 7}}},
      {"room 5, hearts taken",
       5,
       [](GameState& s) {
         // Two of the hearts are taken, so their cells fall back to the map while the one at (3,
         // 29) stays.
         s.R51H = 1;
         s.R510H = 1;
       },
       {{3, 15, Letter(3, 15), 7},
        {3, 29, 3, 12},
        {10, 29, Letter(10, 29), 7},
        {1, 6, 178, 7},
        {1, 12, 178, 7},
        {1, 13, Letter(1, 13), 7},
        {1, 30, 178, 7}}},
      {"room 25, door closed",
       25,
       [](GameState& s) { s.KS = 2; },
       {{6, 11, 205, 13}, {6, 14, 205, 13}, {2, 12, 'M', 7}}},
      {"room 38", 38, [](GameState&) {}, {{6, 10, 8, 10}, {7, 10, 8, 10}}},
      {"room 41",
       41,
       [](GameState& s) { s.MAKEY = 1; },
       {{7, 28, 'A', 7}, {7, 29, 'A', 7}, {6, 15, 8, 10}}},
      {"room 54", 54, [](GameState&) {}, {{7, 3, 233, 4}, {6, 6, 186, 14}, {8, 11, ':', 7}}},
      {"room 54, rubies taken", 54, [](GameState& s) { s.R54RY = 1; }, {{8, 11, Letter(8, 11), 7}}},
  };
  for (const auto& c : cases) {
    // A new rig for each case keeps flags and screen contents from leaking into the next one.
    DemonRig bench;
    GameState& s = bench.g.state;
    s.NR = static_cast<float>(c.room);
    s.ROOM[c.room] = Letters();
    // Matches the 7 that the table expects for cells left as the map drew them.
    s.RAUMCOL = 7;
    c.set(s);
    game::EnterRoom(bench.g);
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(bench.At(cell.row, cell.column).ch, cell.ch)
          << c.what << " at " << cell.row << "," << cell.column;
      if (cell.fg >= 0) {
        EXPECT_EQ(bench.At(cell.row, cell.column).fg, cell.fg) << c.what;
      }
    }
  }
}

TEST(RoomEntry, MinesOfRoom23ReadBackAs172AndTheirBlanksAs32) {
  const std::vector<std::pair<int, int>> mines = {{2, 14},  {3, 11},  {3, 17},  {4, 13},  {5, 10},
                                                  {5, 12},  {5, 17},  {6, 13},  {6, 16},  {8, 11},
                                                  {8, 16},  {10, 10}, {10, 13}, {10, 15}, {10, 16},
                                                  {10, 17}, {10, 18}, {10, 19}, {10, 20}};
  // These cells lie between or beside mines of the same row. Since the map is 'w' throughout, a 32
  // there means that the entry printed a blank over it.
  const std::vector<std::pair<int, int>> blanks = {{5, 11},  {6, 14},  {6, 15}, {8, 12},
                                                   {8, 13},  {8, 14},  {8, 15}, {8, 17},
                                                   {10, 11}, {10, 12}, {10, 14}};
  // Guards the hand-written lists: a pair lost while editing would otherwise just be checked no
  // more.
  ASSERT_EQ(mines.size(), 19u);
  ASSERT_EQ(blanks.size(), 11u);
  Folder folder;
  folder.SetRoomMap(23, std::string(420, 'w'));
  // Row 14 holds none of the listed cells, so the figure cannot cover one of them.
  folder.SaveGame(Folder::NewGameAt(23, 14, 1));
  const auto run = RunGame(folder, "");
  const Frame& s = run.screen();
  for (auto [r, c] : mines) {
    EXPECT_EQ(s.Char(r, c), 172) << r << "," << c;
    // Colour 0 is black, yet the cell still reads back as character 172; a change that left the
    // cell blank would look alike but fail here.
    EXPECT_EQ(s.Colour(r, c), 0) << r << "," << c;
  }
  for (auto [r, c] : blanks) EXPECT_EQ(s.Char(r, c), 32) << r << "," << c;
  EXPECT_EQ(s.Char(2, 10), 231);  // the hammer
  EXPECT_EQ(s.Colour(2, 10), 13);
  // Directly after the mine at column 12 the map must show again, which bounds what is printed in
  // row 5.
  EXPECT_EQ(s.Char(5, 13), 'w');
}

TEST(RoomEntry, Room5ReadsBackTheMapCellAboveItsWall) {
  for (char at_1_11 : {'\x05', 'k'}) {
    Folder folder;
    folder.SetRoomMap(5, std::string(420, 'w'));
    folder.SetCell(5, 1, 11, at_1_11);
    folder.SaveGame(Folder::NewGameAt(5));
    const auto run = RunGame(folder, "");
    // The map's cell at (1, 11) decides what (2, 11) shows: character 5 blanks it, another one
    // leaves the map. Both runs end with the wall's 178 at (1, 11), so the decision has to use the
    // value from before the wall covers it.
    EXPECT_EQ(run.screen().Char(2, 11), at_1_11 == '\x05' ? ' ' : 'w');
    EXPECT_EQ(run.screen().Char(1, 11), 178);
  }
}

TEST(RoomEntry, Room59Barrier) {
  struct Case {
    float sc;
    float r12ks;
    float r40hh;
    float r59ds;
    bool open;
  };
  // The barrier opens with SC at exactly 6, R12KS set and R40HH clear. Each closed case breaks one
  // of these or more, 7 coins included; the last case shows that R59DS does not close it again.
  const Case cases[] = {
      {0, 0, 0, 0, false}, {6, 1, 0, 0, true},  {7, 1, 0, 0, false},
      {6, 0, 0, 0, false}, {6, 1, 1, 0, false}, {6, 1, 0, 1, true},
  };
  for (const auto& c : cases) {
    Folder folder;
    folder.SetRoomMap(59, std::string(420, 'w'));
    GameState s = Folder::NewGameAt(59, 13, 20);
    s.SC = c.sc;
    s.R12KS = c.r12ks;
    s.R40HH = c.r40hh;
    s.R59DS = c.r59ds;
    folder.SaveGame(s);
    // Copied by value, because the run it comes from is a temporary that is gone after this
    // statement.
    const Frame screen = RunGame(folder, "").screen();
    const std::string what = "SC " + std::to_string(c.sc) + " R12KS " + std::to_string(c.r12ks) +
                             " R40HH " + std::to_string(c.r40hh) + " R59DS " +
                             std::to_string(c.r59ds);
    for (int r = 4; r <= 11; ++r) {
      // Row 5 is taken by the figure in this state and gets its own check below.
      if (r == 5 && c.r59ds == 0) continue;
      EXPECT_EQ(screen.Char(r, 1), c.open ? ' ' : 186) << what << " row " << r;
    }
    // Rows 3 and 12 still show the map, so the barrier covers rows 4 to 11 and no more.
    EXPECT_EQ(screen.Char(3, 1), 'w');
    EXPECT_EQ(screen.Char(12, 1), 'w');
    // The figure stands inside the barrier while the food is not put down.
    EXPECT_EQ(screen.Char(5, 1), c.r59ds == 0 ? 1 : (c.open ? ' ' : 186)) << what;
    if (c.r59ds == 0) {
      EXPECT_EQ(screen.Colour(5, 1), 9) << what;
    }
  }
}

TEST(RoomEntry, Room25UsesTheKeyOfRoom20) {
  struct Case {
    float ks;
    float r20ks;
    float r25ds;
    bool beep;
    bool door;
    std::string keys_line;
    float r25ds_after;
  };
  // The key is used up, with a beep, when KS is exactly 1 and R20KS is 1: KS drops to 0 and R25DS
  // becomes 1. The door depends on KS alone: it is missing in each case that starts with KS 1,
  // even without R20KS, and drawn for 0 and 2.
  const Case cases[] = {
      {1, 1, 0, true, false, "KEYS         x  0  ", 1},
      {1, 1, 1, true, false, "KEYS         x  0  ", 1},  // also when the door is open
      {2, 1, 0, false, true, "KEYS         x  2  ", 0},
      {1, 0, 0, false, false, "KEYS         x  1  ", 0},
      {0, 1, 0, false, true, "KEYS         x  0  ", 0},
  };
  for (const auto& c : cases) {
    Folder folder;
    GameState s = Folder::NewGameAt(25);
    s.KS = c.ks;
    s.R20KS = c.r20ks;
    s.R25DS = c.r25ds;
    folder.SaveGame(s);
    // Saving right after the entry puts the flags into the file, where they can be read; the room
    // stays on the screen.
    const auto run = RunGame(folder, "F1 ENTER");
    const Frame& screen = run.screen();
    const std::string what = "KS " + std::to_string(c.ks) + " R20KS " + std::to_string(c.r20ks);
    EXPECT_EQ(run.Count("beep"), c.beep ? 1 : 0) << what;
    EXPECT_EQ(screen.Text(6, 11, 4), c.door ? std::string(4, '\xCD') : std::string(4, ' ')) << what;
    if (c.door) {
      EXPECT_EQ(screen.Colour(6, 11), 13);
    }
    EXPECT_EQ(screen.Char(2, 12), 'M');
    EXPECT_EQ(screen.Colour(2, 12), 7);
    EXPECT_EQ(screen.Text(7, 40, 19), c.keys_line) << what;
    // Field 6 of the saved game is R25DS.
    GameState after;
    const std::string saved = folder.ReadFile("GAMEA.SAV");
    // Starting the search at the line break after the marker pins the position: four zeros, then
    // R20KS and R25DS. The first case must contain "0,0,0,0,1,1,".
    EXPECT_NE(saved.find("\r\n0,0,0,0," + std::string(c.r20ks == 1 ? "1" : "0") + "," +
                         (c.r25ds_after == 1 ? "1" : "0") + ","),
              std::string::npos)
        << what << saved;
  }
}

// Leaves room `nr` upward and comes back down into it, twice.
constexpr char kOutAndBack[] = "\"8\" \"2\" \"8\" \"2\" F1 ENTER";

TEST(RoomEntry, Room39TakesTheKeyOfRoom12OnceAGame) {
  struct Case {
    float ks;
    std::string keys_line;
  };
  // With no key held any more the event still happens, and the count stays at 0.
  for (const auto& c : {Case{1, "KEYS         x  0  "}, Case{0, "KEYS         x  0  "},
                        Case{3, "KEYS         x  2  "}}) {
    Folder folder;
    // Row 1 is the top of the field, so a single "8" leaves the room.
    GameState s = Folder::NewGameAt(39, 1, 5);
    s.R12KS = 1;
    s.KS = c.ks;
    folder.SaveGame(s);
    const auto run = RunGame(folder, kOutAndBack);
    // The script enters the room three times, at the start and on two returns, so an event that
    // repeated would beep more than once.
    EXPECT_EQ(run.Count("beep"), 1) << c.ks;
    EXPECT_EQ(run.screen().Text(7, 40, 19), c.keys_line) << c.ks;
    const std::string saved = folder.ReadFile("GAMEA.SAV");
    // Fields 57 to 59: NR, MAN, SPECO.
    EXPECT_NE(saved.find(",39,14,1,"), std::string::npos) << saved;
  }
  // Without the key of room 12 nothing happens.
  Folder folder;
  GameState s = Folder::NewGameAt(39, 1, 5);
  s.KS = 1;
  folder.SaveGame(s);
  const auto run = RunGame(folder, kOutAndBack);
  EXPECT_EQ(run.Count("beep"), 0);
  EXPECT_EQ(run.screen().Text(7, 40, 19), "KEYS         x  1  ");
}

TEST(RoomEntry, Room48GivesTheMagicKeyOnTheFirstEntry) {
  Folder folder;
  folder.SetRoom(47, {});
  folder.SaveGame(Folder::NewGameAt(48, 1, 20));
  // The SNAP keeps the first entry; the two keys leave and come back, so the closing screen
  // belongs to the second entry.
  const auto run = RunGame(folder, "SNAP \"8\" \"2\"");
  const std::vector<std::string> tune = {"tone 500 1", "tone 750 1", "tone 1000 1"};
  // The tune may appear once although the room is entered twice, and nothing else may sound.
  EXPECT_EQ(run.events, [&] {
    auto once = tune;
    once.push_back("input exhausted");
    return once;
  }());
  // Unlike the tune, the status line and the objects must be there after both entries.
  for (const Frame* screen : {&run.frames.front(), &run.screen()}) {
    EXPECT_EQ(screen->Text(14, 40, 9), "MAGIC KEY");
    EXPECT_EQ(screen->Char(3, 5), 'L');
    EXPECT_EQ(screen->Char(6, 1), 8);
    EXPECT_EQ(screen->Colour(6, 1), 4);
    EXPECT_EQ(screen->Text(14, 11, 4), std::string(4, '\xB2'));
    EXPECT_EQ(screen->Char(13, 10), 232);
    EXPECT_EQ(screen->Colour(13, 10), 12);
  }
}

TEST(RoomEntry, DemonRoomsPlaceTheirDemonAndOthersStopIt) {
  DemonRig bench;
  GameState& s = bench.g.state;
  s.NR = 30;
  game::EnterRoom(bench.g);
  EXPECT_EQ(s.DEMON, 1);
  EXPECT_EQ(s.DEMON_GLYPH, "\xEB");
  EXPECT_EQ(s.DEMONY, 5);
  EXPECT_EQ(s.DEMONX, 5);
  EXPECT_EQ(s.DEMCOL, 10);
  EXPECT_EQ(bench.At(5, 5).ch, ' ');  // not drawn before its first step
  s.NR = 31;
  game::EnterRoom(bench.g);
  // Entering a room without a demon clears DEMON but leaves glyph and position as they were, so
  // those fields mean something only while DEMON is set.
  EXPECT_EQ(s.DEMON, 0);
  EXPECT_EQ(s.DEMON_GLYPH, "\xEB");
  EXPECT_EQ(s.DEMONY, 5);
}

TEST(RoomEntry, TablesHoldTheirRooms) {
  // The 43 rooms without steps.
  const std::set<int> bare = {0,  1,  3,  8,  11, 14, 15, 16, 19, 21, 22, 24,  28, 29, 31,
                              33, 43, 46, 50, 55, 61, 62, 63, 64, 65, 66, 67,  68, 69, 71,
                              72, 73, 74, 75, 76, 77, 78, 80, 93, 94, 95, 101, 102};
  std::set<int> with_steps;
  for (const auto& step : game::kRoomOverlayTable) with_steps.insert(step.room);
  for (int nr = 0; nr < game::kRoomCount; ++nr) {
    // Both counts are 0 or 1, so "not equal" means that each room is in exactly one of the two
    // sets. A room missing from both fails just like one listed in both.
    EXPECT_NE(bare.count(nr), with_steps.count(nr)) << nr;
  }
  std::set<int> demons;
  for (const auto& d : game::kRoomDemonTable) demons.insert(d.room);
  // Compared as sets, so the order of the table is free, but a room added or dropped fails.
  EXPECT_EQ(demons,
            (std::set<int>{9, 13, 17, 18, 30, 34, 39, 42, 44, 45, 47, 48, 51, 52, 53, 56, 57, 58}));
}

}  // namespace
}  // namespace game_test
