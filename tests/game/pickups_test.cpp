// Pick-ups: the item table, the silver-coin rule, the wooden box, the mine and the hearts.
#include "common/number.hpp"
#include "tests/game/watched_run.hpp"

namespace game_test {
namespace {

using game::BuildKind;
using game::GameState;

// A move to the right.
constexpr char kRight[] = "\"6\" ";

// One pick-up and what it must leave behind. Pointers to members of GameState let a single loop
// check a different field for each row, so a new item needs only a new row in the table.
struct ItemRow {
  int room;
  int code;
  float GameState::*flag;
  // A second flag set by the same pick-up, or null. The lamp, for instance, sets both R83LP and
  // R32DS.
  float GameState::*also;
  // Null for an item that is not counted; otherwise SC or KS, and the text then shows the count
  // after the pick-up.
  float GameState::*counter;
  int row;
  int column;
  std::string text;  // for a counter: the whole line after one more
};

// Every item row of the table; the counters start at SC = 3 and KS = 0.
const ItemRow kItems[] = {
    {36, 197, &GameState::R36SW, nullptr, nullptr, 4, 40, "SWORD"},
    {83, 6, &GameState::R83LP, &GameState::R32DS, nullptr, 5, 40, "LAMP"},
    {84, 248, &GameState::R84SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {88, 248, &GameState::R88SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {89, 248, &GameState::R89SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {90, 248, &GameState::R90SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {91, 248, &GameState::R91SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {99, 248, &GameState::R99SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {34, 248, &GameState::R34SC, nullptr, &GameState::SC, 6, 40, "SILVER COINS x  4 "},
    {12, 190, &GameState::R12KS, nullptr, &GameState::KS, 7, 40, "KEYS         x  1 "},
    {23, 231, &GameState::R23HA, nullptr, nullptr, 9, 40, "HAMMER"},
    {22, 224, &GameState::R22BL, nullptr, nullptr, 10, 40, "MAGIC BELT"},
    {30, 121, &GameState::R30FG, nullptr, nullptr, 6, 63, "FANCY GOBLET"},
    {30, 236, &GameState::R30RR, nullptr, nullptr, 13, 63, "RED RING"},
    {27, 222, &GameState::R48RC, nullptr, nullptr, 11, 63, "RED CANDLE"},
    {26, 240, &GameState::R26SB, nullptr, nullptr, 9, 63, "SILVER BARS"},
    {54, 233, &GameState::R54HT, nullptr, nullptr, 11, 40, "FOOD"},
    {56, 222, &GameState::R56WD, nullptr, nullptr, 4, 63, "WOOD"},
    {40, 155, &GameState::R40HH, &GameState::R10DS, nullptr, 5, 63, "HELMET"},
    {48, 232, &GameState::R53HG, nullptr, nullptr, 7, 63, "HOURGLASS   "},
    {9, 179, &GameState::R05MW, nullptr, nullptr, 8, 63, "MAGIC WAND"},
    {54, 58, &GameState::R54RY, nullptr, nullptr, 10, 63, "RUBYS"},
    {48, 222, &GameState::R48RC, nullptr, nullptr, 11, 63, "RED CANDLE"},
    {2, 222, &GameState::R02BC, nullptr, nullptr, 12, 63, "BLUE CANDLE"},
    {4, 238, &GameState::R04SH, nullptr, nullptr, 14, 63, "SHIELD"},
};

// The item is planted at (7, 21) with the figure at (7, 20), so a single move right takes it. The
// saved state shows the flags and counters, the final screen shows the panel, and the frames
// captured at the tones show what was written before the tune and what came after.
TEST(Pickups, EveryItemSetsItsFlagsWritesItsPanelCellAndPlaysTheTune) {
  for (BuildKind build : kBuilds) {
    for (const ItemRow& item : kItems) {
      SCOPED_TRACE("room " + std::to_string(item.room) + " code " + std::to_string(item.code));
      GameState s = StandingIn(item.room, 7, 20);
      // Starting from 3 makes a coin's result, 4, differ from both a fresh and an untouched
      // counter, and stays below the seven coins that would set R20DS.
      s.SC = 3;
      Folder folder;
      folder.SetCell(item.room, 7, 21, static_cast<char>(item.code));
      folder.SaveGame(s);
      const auto run = RunWatched(folder, std::string(kRight) + kSave, {.build = build});
      // The checks below read the saved state, so without a save there is nothing to compare.
      ASSERT_TRUE(run.has_saved);
      const GameState& after = run.saved;
      EXPECT_EQ(after.*item.flag, 1);
      if (item.also) {
        EXPECT_EQ(after.*item.also, 1);
      }
      // The counter pointer picks the expected value: 4 for a silver coin and 3 for any other
      // item. An item that raised the wrong counter would fail here or on the KS check.
      EXPECT_EQ(after.SC, item.counter == &GameState::SC ? 4 : 3);
      EXPECT_EQ(after.KS, item.counter == &GameState::KS ? 1 : 0);
      EXPECT_EQ(after.R20DS, 0);
      // The figure stands on the item's cell.
      EXPECT_EQ(after.L, 7);
      EXPECT_EQ(after.H, 21);
      // The length comes from the expected text, so trailing spaces, as in "SILVER COINS x  4 ",
      // are compared as well.
      const int length = static_cast<int>(item.text.size());
      EXPECT_EQ(run.screen().Text(item.row, item.column, length), item.text);
      EXPECT_EQ(run.screen().Colour(item.row, item.column), 7);
      // This has to stop the test on a mismatch, because front() and back() below need at least
      // one recorded tone.
      ASSERT_EQ(run.ToneEvents(), kOkTune);
      // The name is written before the tune, the magic belt's only when the tune has ended.
      const bool belt = item.flag == &GameState::R22BL;
      // The screen as it stood at the first tone, which tells whether the name was written before
      // the tune began.
      const std::string before = run.tones.front().screen.Text(item.row, item.column, length);
      EXPECT_EQ(before, belt ? Repeat(length, ' ') : item.text);
      // At the last tone the belt's cell is still blank, although the final screen checked above
      // shows its name. That places the write after the tune.
      EXPECT_EQ(run.tones.back().screen.Text(item.row, item.column, length),
                belt ? Repeat(length, ' ') : item.text);
    }
  }
}

TEST(Pickups, ATakenItemShownAgainIsTakenAgain) {
  // The flag is not tested: a second coin of room 84 counts as well.
  GameState s = StandingIn(84, 7, 20);
  // The flag is already set before the first move, so both coins are taken with R84SC at 1: SC
  // goes from 2 to 4.
  s.R84SC = 1;
  s.SC = 2;
  Folder folder;
  folder.SetCell(84, 7, 21, '\xF8');
  folder.SetCell(84, 7, 22, '\xF8');
  folder.SaveGame(s);
  // Both digits in the quotes are separate moves: column 20 to 21, then 21 to 22, with a coin on
  // each cell.
  const auto run = RunWatched(folder, "\"66\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  EXPECT_EQ(run.saved.SC, 4);
  EXPECT_EQ(run.saved.H, 22);
  EXPECT_EQ(run.Count("tone 1000 1"), 2);
  EXPECT_EQ(run.screen().Text(6, 40, 18), "SILVER COINS x  4 ");
}

// A starting coin count, a strip of cells to the right of the figure and the keys to walk into it,
// with the state expected in the save.
struct CoinRuleCase {
  const char* name;
  int room;
  float coins;
  // One character per column: the first lies at column 21, the second at 22.
  std::string cells;  // from (7, 21) on
  std::string keys;
  float coins_after;
  float r20ds_after;
  float column_after;
};

// Taking a silver coin ends the pass before the rule that sets R20DS is reached, so the total is
// noticed only on a later pass. With 6 coins, stepping on a coin gives 7 and leaves R20DS at 0;
// bumping into the 'x' on the next key sets it to 1. Taking an eighth coin instead leaves it at 0.
// The key of room 12 does not cut the pass short, so with 7 coins the flag is set at once.
TEST(Pickups, SilverCoinRuleRunsOnlyOnPassesPastTheCoinTests) {
  // In "\xF8x" the hex escape ends before the 'x', which is not a hex digit, so the string is two
  // cells: a coin and a blocker.
  const CoinRuleCase cases[] = {
      {"the seventh coin itself does not set it", 84, 6, "\xF8", "\"6\"", 7, 0, 21},
      {"a blocked step after it does", 84, 6, "\xF8x", "\"66\"", 7, 1, 21},
      {"another coin does not", 84, 6, "\xF8\xF8", "\"66\"", 8, 0, 22},
      {"the key of room 12 does", 12, 7, "\xBE", "\"6\"", 7, 1, 21},
      {"six coins are not enough", 84, 6, "x", "\"6\"", 6, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameState s = StandingIn(c.room, 7, 20);
    s.SC = c.coins;
    Folder folder;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      folder.SetCell(c.room, 7, 21 + static_cast<int>(i), c.cells[i]);
    }
    folder.SaveGame(s);
    const auto run = RunWatched(folder, c.keys + kSave);
    ASSERT_TRUE(run.has_saved);
    EXPECT_EQ(run.saved.SC, c.coins_after);
    EXPECT_EQ(run.saved.R20DS, c.r20ds_after);
    // The column tells a taken cell from a blocked step: 21 after one coin, 22 after two, and
    // still 20 when the 'x' stops the first move.
    EXPECT_EQ(run.saved.H, c.column_after);
  }
}

// One step onto the box plays the tune, counts SC from 0 to 100 with a pair of tones per coin,
// plays a closing tone and then adds the gold coin. The frames stored with the tones let the test
// follow the panel through the count.
TEST(Pickups, WoodenBoxCountsAHundredCoinsThenGivesOneGoldCoin) {
  for (BuildKind build : kBuilds) {
    Folder folder;
    folder.SaveGame(StandingIn(49, 2, 11));  // the box lies at (2, 12)
    const auto run = RunWatched(folder, std::string(kRight) + kSave, {.build = build});
    ASSERT_TRUE(run.has_saved);
    std::vector<std::string> expected = kOkTune;
    for (int t = 1; t <= 100; ++t) {
      expected.push_back("tone 500 1");
      expected.push_back("tone 600 .2");
    }
    expected.push_back("tone 3000 2");
    // An exact match also fixes the number of tones, which the indexing below relies on.
    ASSERT_EQ(run.ToneEvents(), expected);
    EXPECT_EQ(run.tones[0].screen.Text(12, 40, 10), "WOODEN BOX");
    // The panel runs up by one with every pair of tones.
    for (int t = 1; t <= 100; ++t) {
      // The tune takes the first three entries and each coin two more, so pair t starts at 3 + 2 *
      // (t - 1): entry 3 for t = 1 and entry 201 for t = 100.
      const Frame& at = run.tones[static_cast<std::size_t>(3 + 2 * (t - 1))].screen;
      // At the first tone of pair t the panel still shows t - 1, so the line is rewritten only
      // after that tone. Its length is taken from the built string because the number grows from
      // one digit to two.
      const std::string line = "SILVER COINS x " + common::PrintedNumber(static_cast<float>(t - 1));
      ASSERT_EQ(at.Text(6, 40, static_cast<int>(line.size())), line) << t;
    }
    const Frame& last = run.tones.back().screen;
    // At the closing tone the silver count is complete but the gold line still reads 0; the gold
    // coin appears only on the final screen.
    EXPECT_EQ(last.Text(6, 40, 20), "SILVER COINS x  100 ");
    EXPECT_EQ(last.Text(13, 40, 19), "GOLD COINS   x  0  ");
    EXPECT_EQ(run.screen().Text(13, 40, 19), "GOLD COINS   x  1  ");
    const GameState& after = run.saved;
    EXPECT_EQ(after.SC, 100);
    EXPECT_EQ(after.GC, 1);
    EXPECT_EQ(after.R49WB, 1);
    EXPECT_EQ(after.R6DS, 1);
    // SC is 100 here, yet the flag stays 0, because the pass that opens the box does not reach the
    // silver-coin rule.
    EXPECT_EQ(after.R20DS, 0);
    EXPECT_EQ(after.H, 12);
  }
}

TEST(Pickups, WoodenBoxCoinsSetTheDoorFlagOnTheNextPassThatReachesTheRule) {
  Folder folder;
  // The blocker stops the second move. That pass takes no coin, so it gets as far as the rule and
  // sets R20DS while the figure stays at column 12.
  folder.SetCell(49, 2, 13, 'x');
  folder.SaveGame(StandingIn(49, 2, 11));
  const auto run = RunWatched(folder, "\"66\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  EXPECT_EQ(run.saved.SC, 100);
  EXPECT_EQ(run.saved.R20DS, 1);
  EXPECT_EQ(run.saved.H, 12);
}

// Room 97 draws an invisible mine at (13, 11).
TEST(Pickups, MineCostsALifeMovesTheFigureAndPassesTheDismissingKeyOn) {
  // The figure goes from (12, 11) down onto the mine at (13, 11) and is put at (11, 11), two rows
  // above it. The key that dismisses the message is then handled as an ordinary move, so "6" takes
  // the figure to (11, 12).
  for (BuildKind build : kBuilds) {
    Folder folder;
    folder.SaveGame(StandingIn(97, 12, 11));
    const auto run =
        RunWatched(folder, "\"2\" SNAP \"6\" SNAP" + std::string(kSave), {.build = build});
    // The first two frames are the SNAPs, one while the message waits and one after "6"; both are
    // indexed below.
    ASSERT_EQ(run.frames.size(), 3u);
    ASSERT_TRUE(run.has_saved);
    ASSERT_EQ(run.ToneEvents(), std::vector<std::string>{"tone 37 1"});
    // At the tone the mine is back in its cell, black on black; the figure is not yet moved.
    const Frame& tone = run.tones[0].screen;
    EXPECT_EQ(tone.Char(13, 11), 172);
    EXPECT_EQ(tone.Colour(13, 11), 0);
    EXPECT_EQ(tone.Char(11, 11), ' ');
    EXPECT_EQ(tone.Text(18, 32, 38), Repeat(38, ' '));
    // While the key is awaited.
    const Frame& waiting = run.frames[0];
    const std::string message = "YOU STEPPT IN A MINE AND LOST ONE LIFE";
    EXPECT_EQ(waiting.Text(18, 32, 38), message);
    EXPECT_EQ(waiting.Colour(18, 32), 14);
    EXPECT_EQ(waiting.Char(11, 11), 5);
    EXPECT_EQ(waiting.Colour(11, 11), 14);
    EXPECT_EQ(waiting.Char(12, 11), ' ');
    EXPECT_EQ(waiting.Char(13, 11), 172);
    EXPECT_EQ(waiting.Colour(13, 11), 0);
    // Nineteen hearts fill columns 46 to 64, and the space after them shows that the twentieth was
    // erased.
    EXPECT_EQ(waiting.Text(1, 46, 20), Repeat(19, '\x03') + " ");
    for (int c = 46; c <= 64; ++c) EXPECT_EQ(waiting.Colour(1, c), 12) << c;
    // "6" dismissed the message and moved the figure on at once.
    const Frame& moved = run.frames[1];
    // One cell more than the 38 of the message, to cover the column just after it too.
    EXPECT_EQ(moved.Text(18, 32, 39), Repeat(39, ' '));
    EXPECT_EQ(moved.Colour(18, 32), 7);
    EXPECT_EQ(moved.Char(11, 12), 5);
    EXPECT_EQ(moved.Char(11, 11), ' ');
    EXPECT_EQ(run.saved.LIVES, 19);
    EXPECT_EQ(run.saved.L, 11);
    EXPECT_EQ(run.saved.H, 12);
  }
}

TEST(Pickups, MineGoesOffAgainAndAnArrowKeyDismissesWithoutMoving) {
  struct Case {
    const char* keys;
    float lives;
    float row;
  };
  // In the first case the second "2" dismisses the message and moves from row 11 to 12, and the
  // third steps on the mine again: two lives lost, 20 to 18, and the figure back on row 11. The
  // closing "1" only dismisses the message.
  const Case cases[] = {
      // Dismissed with "2", which walks back onto the mine.
      {"\"2\" \"2\" \"2\" \"1\"", 18, 11},
      // An arrow key gives only its zero byte to the message.
      {"\"2\" DOWN", 19, 11},
      {"\"2\" \"2\"", 19, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Folder folder;
    folder.SaveGame(StandingIn(97, 12, 11));
    const auto run = RunWatched(folder, c.keys + std::string(kSave));
    ASSERT_TRUE(run.has_saved);
    EXPECT_EQ(run.saved.LIVES, c.lives);
    // One tone for each life lost, so 18 lives means two. A bounce off a wall plays the same tone
    // and would upset the count.
    EXPECT_EQ(run.Count("tone 37 1"), static_cast<int>(20 - c.lives));
    EXPECT_EQ(run.saved.L, c.row);
    EXPECT_EQ(run.saved.H, 11);
  }
}

// The mine lies right of the figure and would move it to (11, 11), with the sword next to it at
// (11, 12). If the game went on after the last life, the second "6" would pick the sword up.
TEST(Pickups, MineTakingTheLastLifeEndsTheGameBeforeAnotherPickUp) {
  GameState s = StandingIn(36, 11, 13);
  s.LIVES = 1;
  Folder folder;
  // 0xAC is 172, the mine's character, which works in room 36 as well as in room 97.
  folder.SetCell(36, 11, 14, '\xAC');
  folder.SetCell(36, 11, 12, '\xC5');  // the sword, right of (11, 11)
  folder.SaveGame(s);
  // The files are written before the run so that the bytes of the save can be compared with those
  // left after the game has ended.
  folder.WriteOut();
  const std::string saved = folder.ReadFile("GAMEA.SAV");
  // Guards the last check, which would mean nothing if it compared two empty strings.
  ASSERT_FALSE(saved.empty());
  const auto run = RunWatched(folder, "\"6\" SNAP \"6\" \"x\"");
  ASSERT_FALSE(run.frames.empty());
  EXPECT_EQ(run.frames[0].Text(1, 46, 2), "  ");
  EXPECT_TRUE(run.Has("end"));
  EXPECT_EQ(run.Count("tone 500 1"), 0);
  // The panel cell where SWORD would be written is still blank.
  EXPECT_EQ(run.screen().Text(4, 40, 5), "     ");
  EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), saved);
}

// A heart cell of room 5 and the flag that belongs to it.
struct HeartCell {
  float GameState::*flag;
  int row;
  int column;
};
const HeartCell kHearts[] = {
    {&GameState::R51H, 3, 15},   {&GameState::R52H, 3, 29}, {&GameState::R53H, 4, 18},
    {&GameState::R54H, 4, 26},   {&GameState::R55H, 6, 18}, {&GameState::R56H, 6, 26},
    {&GameState::R57H, 8, 18},   {&GameState::R58H, 8, 26}, {&GameState::R59H, 10, 15},
    {&GameState::R510H, 10, 29},
};

// The figure starts in the row above the heart and moves down. The heart carries it one cell
// further, so it ends in the row below, with one life more and only that heart's flag set.
TEST(Pickups, EveryHeartOfRoomFiveGivesALifeAndCarriesTheFigureTwoCells) {
  for (BuildKind build : kBuilds) {
    for (const HeartCell& heart : kHearts) {
      SCOPED_TRACE(std::to_string(heart.row) + "," + std::to_string(heart.column));
      Folder folder;
      folder.SaveGame(StandingIn(5, heart.row - 1, heart.column));
      const auto run = RunWatched(folder, "\"2\"" + std::string(kSave), {.build = build});
      ASSERT_TRUE(run.has_saved);
      for (const HeartCell& other : kHearts) {
        // Both references point into kHearts, so equal addresses mean the same heart. The other
        // nine flags must stay 0.
        EXPECT_EQ(run.saved.*other.flag, &other == &heart ? 1 : 0);
      }
      EXPECT_EQ(run.saved.LIVES, 21);
      EXPECT_EQ(run.saved.L, heart.row + 1);
      EXPECT_EQ(run.saved.H, heart.column);
      ASSERT_EQ(run.ToneEvents(), kOkTune);
      // The tune first, then the longer row of hearts.
      EXPECT_EQ(run.tones[0].screen.Text(1, 46, 21), Repeat(20, '\x03') + " ");
      EXPECT_EQ(run.screen().Text(1, 46, 22), Repeat(21, '\x03') + " ");
      // Column 66 is the twenty-first heart, counting from column 46.
      EXPECT_EQ(run.screen().Colour(1, 66), 12);
      EXPECT_EQ(run.screen().Char(heart.row, heart.column), ' ');
    }
  }
}

// The figure moves left from (3, 16) onto the heart at (3, 15) and would be carried on to column
// 14, where a wall stands. It bounces and stays on the heart's own cell, but the life and the flag
// are still given.
TEST(Pickups, HeartBouncesOffAWallBehindItAndTheThirtiethHeartFillsTheRow) {
  GameState s = StandingIn(5, 3, 16);
  s.LIVES = 29;
  Folder folder;
  folder.SetCell(5, 3, 14, '\xB0');
  folder.SaveGame(s);
  const auto run = RunWatched(folder, "\"4\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  std::vector<std::string> expected = kOkTune;
  // The bounce tone follows the tune, so the heart is taken before the wall is met, all from one
  // key press.
  expected.push_back("tone 37 1");
  EXPECT_EQ(run.ToneEvents(), expected);
  EXPECT_EQ(run.saved.LIVES, 30);
  EXPECT_EQ(run.saved.R51H, 1);
  EXPECT_EQ(run.saved.L, 3);
  EXPECT_EQ(run.saved.H, 15);
  // Thirty hearts take columns 46 to 75, and the space at 76 shows that the row stops there.
  EXPECT_EQ(run.screen().Text(1, 46, 31), Repeat(30, '\x03') + " ");
  EXPECT_EQ(run.screen().Char(3, 14), 0xB0);
}

// Such a character stops the figure silently, unlike a wall, which plays a tone. It also stays in
// its cell, costs no life and brings up no message.
TEST(Pickups, ACharacterThatNoTestTakesBlocksTheMove) {
  struct Case {
    int room;
    int code;
  };
  const Case cases[] = {
      {5, 3},     // a heart of room 5 off the ten heart cells
      {36, 3},    // a heart in another room
      {35, 197},  // the sword's character in another room
      {36, 2},    // demon figures
      {36, 235}, {36, 'x'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.code));
    Folder folder;
    folder.SetCell(c.room, 7, 21, static_cast<char>(c.code));
    folder.SaveGame(StandingIn(c.room, 7, 20));
    const auto run = RunWatched(folder, std::string(kRight) + "SNAP" + kSave);
    ASSERT_TRUE(run.has_saved);
    EXPECT_TRUE(run.ToneEvents().empty());
    EXPECT_EQ(run.saved.LIVES, 20);
    EXPECT_EQ(run.saved.H, 20);
    EXPECT_EQ(run.frames[0].Char(7, 20), 5);
    EXPECT_EQ(run.frames[0].Char(7, 21), c.code);
    EXPECT_EQ(run.frames[0].Text(18, 32, 30), Repeat(30, ' '));
  }
}

}  // namespace
}  // namespace game_test
