// Blocked moves: the three messages, the passages, the hand-overs to the labyrinth and the
// finale gate, and the bump actions of rooms 96, 98, 99 and 100.
#include "game/blocked_moves.hpp"

#include "tests/game/demon_rig.hpp"
#include "tests/game/watched_run.hpp"

namespace game_test {
namespace {

using game::BuildKind;
using game::GameState;

// A row puts code at (7, 21) and walks the figure into it from (7, 20). tone_first says that the
// message was not yet on screen when the tone sounded. erase is the count of cells blanked from
// column 32, and it need not equal the text's length: the stone's 31 characters are wiped by 39
// blanks, the door's 27 by 32.
struct MessageCase {
  int room;
  int code;
  std::string text;
  bool tone_first;
  int erase;
};

// Three moments are compared for a message: the screen captured with the tone, the wait for a key
// and the state after dismissal. Checking the last one alone could not tell whether the tone or
// the text came first.
TEST(BlockedMoves, EachMessageShowsWithItsToneOrderAndIsErasedByItsOwnWidth) {
  const MessageCase cases[] = {
      {59, 1, "THE DEMON IS BLOCKING YOUR WAY", false, 30},
      {9, 1, "THE DEMON IS BLOCKING YOUR WAY", false, 30},
      {36, 15, "THE STONE IS BLOCKING YOUR WAY ", true, 39},
      {36, 205, "THE DOOR IS LOCKED         ", true, 32},
      {36, 186, "THE DOOR IS LOCKED         ", true, 32},
      {36, 8, "THE DOOR IS LOCKED         ", true, 32},
  };
  for (BuildKind build : kBuilds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.code));
      Folder folder;
      // Codes above 127, such as 205, turn negative where char is signed. The comparison with
      // c.code further down still holds because Char gives the cell back as 0 to 255.
      folder.SetCell(c.room, 7, 21, static_cast<char>(c.code));
      folder.SaveGame(StandingIn(c.room, 7, 20));
      // "1" dismisses the message and does nothing else.
      const auto run =
          RunWatched(folder, "\"6\" SNAP \"1\" SNAP" + std::string(kSave), {.build = build});
      // The two SNAPs give frames 0 and 1, and the end of the run adds one more, so the count is
      // one above the number of SNAPs.
      ASSERT_EQ(run.frames.size(), 3u);
      ASSERT_TRUE(run.has_saved);
      const int length = static_cast<int>(c.text.size());
      ASSERT_EQ(run.ToneEvents(), std::vector<std::string>{"tone 70 1"});
      // This screen was taken at the tone itself. With the tone first the message's cells are
      // still blank; otherwise the full text is already there.
      EXPECT_EQ(run.tones[0].screen.Text(18, 32, length),
                c.tone_first ? Repeat(length, ' ') : c.text);
      // While the key is awaited: the figure back on its cell, the obstacle still drawn.
      const Frame& waiting = run.frames[0];
      EXPECT_EQ(waiting.Text(18, 32, length), c.text);
      for (int col = 32; col < 32 + length; ++col) EXPECT_EQ(waiting.Colour(18, col), 14);
      EXPECT_EQ(waiting.Char(7, 20), 5);
      EXPECT_EQ(waiting.Colour(7, 20), 14);
      EXPECT_EQ(waiting.Char(7, 21), c.code);
      // The blanks are written in the message's colour, so their run shows the width.
      const Frame& erased = run.frames[1];
      EXPECT_EQ(erased.Text(18, 32, 48), Repeat(48, ' '));
      // Blanks look alike whatever wrote them, so the width is read from the colour. With erase
      // 32, columns 32 to 63 carry 14 and column 64 is back at 7; one blank more or fewer fails
      // here or on the next line.
      for (int col = 32; col < 32 + c.erase; ++col) EXPECT_EQ(erased.Colour(18, col), 14) << col;
      EXPECT_EQ(erased.Colour(18, 32 + c.erase), 7);
      EXPECT_EQ(run.saved.L, 7);
      EXPECT_EQ(run.saved.H, 20);
    }
  }
}

// The dismissing key is not swallowed: it goes on to be handled as a move. "4" therefore ends the
// message and takes the figure from column 20 to 19 in one press.
TEST(BlockedMoves, TheKeyThatDismissesAMessageIsTheNextMove) {
  for (const char* key : {"\"4\"", "LEFT"}) {
    SCOPED_TRACE(key);
    Folder folder;
    // 0xBA is 186, one of the locked door codes of the message table, so the first "6" is sure to
    // bring up a message.
    folder.SetCell(36, 7, 21, '\xBA');
    folder.SaveGame(StandingIn(36, 7, 20));
    const auto run = RunWatched(folder, "\"6\" " + std::string(key) + kSave);
    ASSERT_TRUE(run.has_saved);
    // WaitKey gives an arrow key's zero byte only, which moves nothing.
    EXPECT_EQ(run.saved.H, std::string(key) == "LEFT" ? 20 : 19);
    EXPECT_EQ(run.Count("tone 70 1"), 1);
  }
}

// A silent refusal leaves four things to check: no tone, no text on the message line, the obstacle
// still drawn and the figure still on its own cell. The later "2" then proves that play went on.
TEST(BlockedMoves, CharactersWithoutAMessageOrPassageAreRefusedSilently) {
  struct Case {
    int room;
    char code;
  };
  // Several rows are near misses of pairs that do work: room 86 has passages for A, B and C but
  // not M, room 37 has M but not A, the gate of room 41 wants A and not B, and room 48 answers to
  // L and not M.
  const Case cases[] = {
      {36, '\x01'},  // the standing demon's figure outside rooms 59 and 9
      {36, 'D'},    {36, 'E'}, {36, 'U'},
      {36, 'I'},    {36, 'M'},  // a marker in a room without a passage for it
      {86, 'M'},    {37, 'A'}, {41, 'B'},
      {48, 'M'},    {5, 'L'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " " + c.code);
    Folder folder;
    folder.SetCell(c.room, 7, 21, c.code);
    folder.SaveGame(StandingIn(c.room, 7, 20));
    // The next key is polled at once: "2" moves down.
    const auto run = RunWatched(folder, "\"6\" SNAP \"2\"" + std::string(kSave));
    ASSERT_TRUE(run.has_saved);
    EXPECT_TRUE(run.ToneEvents().empty());
    EXPECT_EQ(run.frames[0].Char(7, 20), 5);
    EXPECT_EQ(run.frames[0].Char(7, 21), static_cast<unsigned char>(c.code));
    EXPECT_EQ(run.frames[0].Text(18, 32, 30), Repeat(30, ' '));
    EXPECT_EQ(run.saved.NR, c.room);
    EXPECT_EQ(run.saved.L, 8);
    EXPECT_EQ(run.saved.H, 20);
  }
}

// row and column are the arrival cell in the target room, not the marker's place, which the test
// fixes at (7, 21). The first row reads: M in room 37 leads to (10, 10) in room 60.
struct PassageCase {
  int room;
  char marker;
  int row;
  int column;
  int target;
};

// The table holds both directions of a connection as separate rows, since the arrival cells
// differ. Room 86 is a hub: A, B and C lead to 88, 89 and 90, and the same letter leads back from
// there.
TEST(BlockedMoves, EveryPassageCarriesTheFigureToItsArrivalCell) {
  const PassageCase cases[] = {
      {37, 'M', 10, 10, 60}, {60, 'M', 13, 11, 37}, {81, 'M', 6, 10, 82}, {82, 'M', 12, 11, 81},
      {32, 'M', 12, 3, 87},  {87, 'M', 3, 14, 32},  {85, 'M', 5, 10, 91}, {91, 'M', 11, 10, 85},
      {86, 'A', 5, 10, 88},  {86, 'B', 5, 10, 89},  {86, 'C', 5, 10, 90}, {88, 'A', 11, 4, 86},
      {89, 'B', 11, 15, 86}, {90, 'C', 11, 25, 86}, {25, 'M', 4, 12, 92}, {92, 'M', 2, 14, 25},
  };
  for (BuildKind build : kBuilds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.room) + " " + c.marker);
      Folder folder;
      folder.SetCell(c.room, 7, 21, c.marker);
      // The arrival cell is not read: a wall there does not stop the figure.
      folder.SetCell(c.target, c.row, c.column, '\xB0');
      folder.SaveGame(StandingIn(c.room, 7, 20));
      const auto run = RunWatched(folder, "\"6\"" + std::string(kSave), {.build = build});
      ASSERT_TRUE(run.has_saved);
      EXPECT_EQ(run.ToneEvents(), kOkTune);
      EXPECT_EQ(run.saved.NR, c.target);
      EXPECT_EQ(run.saved.L, c.row);
      EXPECT_EQ(run.saved.H, c.column);
      // The figure's character must have replaced the 0xB0 placed on the arrival cell, which shows
      // that the figure is drawn there without a look at what the cell held.
      EXPECT_EQ(run.screen().Char(c.row, c.column), 5);
    }
  }
}

// The hand-overs lead to routines of their own; here the step they name is what counts.
struct Direct : DemonRig {
  // The play field full of "x", the marker at (row, column), the figure one cell away.
  void Stand(int room, int row, int column, char marker, const char* key, int from_column) {
    // A field filled with x makes blanking visible: on an empty field a routine that cleared
    // nothing would pass FieldBlank.
    for (int r = 1; r <= 14; ++r) {
      g.console.Locate(r, 1);
      g.console.PrintText(Repeat(30, 'x'), true);
    }
    g.console.Locate(row, column);
    g.console.PrintText(std::string(1, marker), true);
    g.console.Locate(row, from_column);
    g.console.PrintText(" ", true);
    GameState& s = g.state;
    s.NR = static_cast<float>(room);
    // L and H name the marker's cell, not the cell the figure comes from: BlockedMove is called
    // with the step already applied to the position and has to take it back itself where the move
    // is refused.
    s.L = static_cast<float>(row);
    s.H = static_cast<float>(column);
    s.X = key;
    s.LU = static_cast<unsigned char>(marker);
    s.MAN = 14;
  }
  // Covers rows 1 to 14 and columns 1 to 30, the same cells that Stand fills, so a leftover x,
  // marker or figure makes it false.
  bool FieldBlank() const {
    for (int r = 1; r <= 14; ++r) {
      for (int c = 1; c <= 30; ++c) {
        if (At(r, c).ch != ' ') return false;
      }
    }
    return true;
  }
};

// The entry cell does not depend on where the marker stood. Room 52 is left from row 4 and still
// enters at row 3, column 2; room 48 is left to the left and enters at column 29.
TEST(BlockedMoves, LabyrinthEntriesBlankTheFieldAndHandOverAtTheirEntryCells) {
  struct Case {
    int room;
    int row;
    int column;
    const char* key;
    int from_column;
    int entry_column;
  };
  const Case cases[] = {{52, 4, 4, "6", 3, 2}, {48, 3, 5, "4", 6, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    Direct d;
    d.Stand(c.room, c.row, c.column, 'L', c.key, c.from_column);
    EXPECT_EQ(game::BlockedMove(d.g), game::Step::EnterLabyrinth);
    EXPECT_EQ(d.g.state.NR, c.room);
    EXPECT_EQ(d.g.state.L, 3);
    EXPECT_EQ(d.g.state.H, c.entry_column);
    EXPECT_TRUE(d.FieldBlank());
    EXPECT_EQ(d.Output(), "tone 500 1\ntone 750 1\ntone 1000 1\n");
  }
}

// Unlike the labyrinth entries, the gate keeps the room on screen. H goes in as 28, the marker's
// column, and comes out as 27 with the figure drawn there and the A untouched.
TEST(BlockedMoves, FinaleGatePlaysTheTuneAndHandsOverWhateverIsHeld) {
  Direct d;
  d.Stand(41, 7, 28, 'A', "6", 27);
  EXPECT_EQ(game::BlockedMove(d.g), game::Step::FinaleGate);
  EXPECT_EQ(d.g.state.NR, 41);
  EXPECT_EQ(d.g.state.L, 7);
  EXPECT_EQ(d.g.state.H, 27);
  EXPECT_EQ(d.g.console.ScreenCharAt(7, 27), 5);
  EXPECT_EQ(d.g.console.ScreenCharAt(7, 28), 'A');
  EXPECT_EQ(d.Output(), "tone 500 1\ntone 750 1\ntone 1000 1\n");
}

TEST(BlockedMoves, BombFromTheQuestionMarkOfRoom96) {
  for (BuildKind build : kBuilds) {
    Folder folder;
    folder.SaveGame(StandingIn(96, 12, 11));  // the "?" stands at (13, 11) while BMB is 0
    const auto run =
        RunWatched(folder, "\"2\" SNAP \"4\" SNAP" + std::string(kSave), {.build = build});
    ASSERT_TRUE(run.has_saved);
    EXPECT_EQ(run.ToneEvents(), kOkTune);
    // The figure covers the "?" and the next key moves it on.
    EXPECT_EQ(run.frames[0].Char(13, 11), 5);
    EXPECT_EQ(run.frames[0].Text(8, 40, 18), "BOMBS        x  1 ");
    EXPECT_EQ(run.frames[0].Colour(8, 40), 7);
    // Stepping off leaves a blank, so the question mark is used up on screen as well as in the
    // count.
    EXPECT_EQ(run.frames[1].Char(13, 11), ' ');
    EXPECT_EQ(run.frames[1].Char(13, 10), 5);
    EXPECT_EQ(run.saved.BMB, 1);
    EXPECT_EQ(run.saved.L, 13);
    EXPECT_EQ(run.saved.H, 10);
  }
}

// The 0xB1 at (14, 11) lies right below the question mark's cell. The first "2" reaches row 13 and
// opens the way; the second can reach row 14 because of that.
TEST(BlockedMoves, QuestionMarkOfRoom98OpensTheCellBelowIt) {
  Folder folder;
  folder.SetCell(98, 14, 11, '\xB1');
  folder.SaveGame(StandingIn(98, 12, 11));
  const auto run = RunWatched(folder, "\"2\" \"2\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  ASSERT_EQ(run.ToneEvents(), kOkTune);
  // Read at the first tone, so the cell has to be cleared before the tune starts, not after it.
  EXPECT_EQ(run.tones[0].screen.Char(14, 11), ' ');
  EXPECT_EQ(run.saved.L, 14);
  EXPECT_EQ(run.saved.H, 11);
}

// Two starting counts stand on either side of the limit: 6 coins become 7 and set both flags,
// while 3 become 4 and leave both at 0.
TEST(BlockedMoves, QuestionMarkOfRoom99GivesACoinAndIsDoneAtSevenCoins) {
  struct Case {
    float coins;
    std::string line;
    float flags;
  };
  const Case cases[] = {{6, "SILVER COINS x  7 ", 1}, {3, "SILVER COINS x  4 ", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    GameState s = StandingIn(99, 12, 11);
    s.SC = c.coins;
    Folder folder;
    folder.SaveGame(s);
    const auto run = RunWatched(folder, "\"2\"" + std::string(kSave));
    ASSERT_TRUE(run.has_saved);
    EXPECT_EQ(run.ToneEvents(), kOkTune);
    EXPECT_EQ(run.screen().Text(6, 40, 18), c.line);
    EXPECT_EQ(run.saved.SC, c.coins + 1);
    EXPECT_EQ(run.saved.R20DS, c.flags);
    EXPECT_EQ(run.saved.R99SC, c.flags);
  }
}

TEST(BlockedMoves, QuestionMarkOfRoom100DrawsTheWallPieceWithFourFallingTones) {
  Folder folder;
  folder.SaveGame(StandingIn(100, 4, 13));  // the "?" stands at (3, 13)
  const auto run = RunWatched(folder, "\"8\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  const std::vector<std::string> falling = {"tone 1000 1", "tone 750 1", "tone 500 1",
                                            "tone 250 1"};
  ASSERT_EQ(run.ToneEvents(), falling);
  // The wall piece must already be drawn when the first of the four tones sounds.
  EXPECT_EQ(run.tones[0].screen.Char(11, 21), 178);
  EXPECT_EQ(run.tones[0].screen.Colour(11, 21), 7);
  EXPECT_EQ(run.saved.R100DS, 1);
  EXPECT_EQ(run.saved.L, 3);
  EXPECT_EQ(run.saved.H, 13);
}

TEST(BlockedMoves, RefusedCharactersRunTheBumpActionOfRooms96To100) {
  struct Case {
    int room;
    char code;
    // Points to the variable that must read 1 after the bump. It is null for room 98, whose action
    // shows in the map instead.
    float GameState::*changed;
  };
  const Case cases[] = {
      {96, 'D', &GameState::BMB}, {96, '\x01', &GameState::BMB},
      {96, 'x', &GameState::BMB},  // refused by the pick-up table first
      {99, 'E', &GameState::SC},  {100, 'U', &GameState::R100DS},
      {98, 'I', nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " " + c.code);
    Folder folder;
    folder.SetCell(c.room, 7, 21, c.code);
    folder.SetCell(c.room, 14, 11, '\xB1');
    folder.SaveGame(StandingIn(c.room, 7, 20));
    const auto run = RunWatched(folder, "\"6\"" + std::string(kSave));
    ASSERT_TRUE(run.has_saved);
    // Just the presence of a tone is checked, because the rooms differ in their tune: room 100
    // falls where room 96 rises.
    EXPECT_FALSE(run.ToneEvents().empty());
    if (c.changed) {
      EXPECT_EQ(run.saved.*c.changed, 1);
    } else {
      EXPECT_EQ(run.screen().Char(14, 11), ' ');
    }
    // The action runs although the move is refused: the figure stays at column 20 and the
    // character it ran into is still drawn.
    EXPECT_EQ(run.saved.H, 20);
    EXPECT_EQ(run.screen().Char(7, 21), static_cast<unsigned char>(c.code));
  }
}

// With no action tied to the room, the mark acts like an open cell: two steps right lead from
// column 20 to 22, no tone sounds, no count changes and the mark does not come back once passed.
TEST(BlockedMoves, QuestionMarkElsewhereOnlyTakesTheFigure) {
  Folder folder;
  folder.SetCell(36, 7, 21, '?');
  folder.SaveGame(StandingIn(36, 7, 20));
  const auto run = RunWatched(folder, "\"6\" \"6\"" + std::string(kSave));
  ASSERT_TRUE(run.has_saved);
  EXPECT_TRUE(run.ToneEvents().empty());
  EXPECT_EQ(run.saved.H, 22);
  EXPECT_EQ(run.saved.SC, 0);
  EXPECT_EQ(run.saved.BMB, 0);
  EXPECT_EQ(run.screen().Char(7, 21), ' ');
}

}  // namespace
}  // namespace game_test
