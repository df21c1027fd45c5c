// The typed commands: the table entries with their rooms and conditions, first fit and
// fall-through, the refusal, saving and restarting.
#include <functional>

#include "tests/game/commands_fixture.hpp"

namespace game_test {
namespace {

using game::GameState;

// The text is 27 characters long, which is why the message line is read with a length of 27 when a
// refusal is looked for.
const std::string kRefusal = "WHAT WOULD YOU LIKE TO DO ?";
// One tone stands for the whole tune, so that Count gives the number of tunes played and not the
// number of tones.
const std::string kOkTune = "tone 500 1";

// A pointer to a member with its value, so one table row can name any numeric state variable. The
// same type describes both the starting state and the expected changes.
struct Set {
  float GameState::*var;
  float value;
};

// code is an int in the range 0 to 255, as Frame's Char gives it, so that graphic characters such
// as 205 do not compare as negative.
struct Cell {
  int row;
  int column;
  int code;
};

// A row is the whole expectation for one typed line. changed holds final values, not differences,
// and is laid over the starting state; a variable not listed there must come out as it went in.
// tunes is an exact count, so a refused line has to be silent too.
struct CommandCase {
  const char* name;
  int room;
  std::vector<Set> given;  // on top of InRoom(room)
  std::string line;
  std::string message;  // on the message line from column 32 while the entry waits (or after)
  int colour;           // of the message
  std::vector<Set> changed;
  std::vector<Cell> cells;  // in the field afterwards
  int tunes;
};

// Marks in the maps where the entries blank cells, so that blanking shows.
void MarkDoors(Folder& folder) {
  folder.SetCell(14, 1, 11, '\xCD');
  folder.SetCell(5, 2, 11, '\xCD');
  // These marks lie beside the door of room 41 and tell its two entries apart: entry 10 clears
  // column 15 and leaves them standing, entry 12 clears columns 15 to 17.
  for (int row : {6, 7}) {
    for (int column : {16, 17}) folder.SetCell(41, row, column, 'x');
  }
}

// The lists come in pairs, before and after an entry has worked. A refused row uses the closed
// one, to show that the refusal did not open anything on the way.
const std::vector<Cell> kDoor14 = {{1, 11, 0xCD}};
const std::vector<Cell> kDoor14Open = {{1, 11, ' '}};
// Room entry walls row 1 of room 5 over the map.
const std::vector<Cell> kDoor5 = {{1, 11, 178}, {2, 11, 0xCD}};
const std::vector<Cell> kDoor5Open = {{1, 11, ' '}, {2, 11, ' '}};
// MarkDoors does nothing in room 38, so the two cells of code 8 have to come from the game's own
// room.
const std::vector<Cell> kDoor38 = {{6, 10, 8}, {7, 10, 8}};
const std::vector<Cell> kDoor38Open = {{6, 10, ' '}, {7, 10, ' '}};
// Two of the four marks are enough here, one in each row and one in each column of the marked
// block.
const std::vector<Cell> kDoor41 = {{6, 15, 8}, {7, 15, 8}, {6, 16, 'x'}, {7, 17, 'x'}};
const std::vector<Cell> kDoor41Open = {{6, 15, ' '}, {7, 15, ' '}, {6, 16, 'x'}, {7, 17, 'x'}};
// All six cells are listed, since entry 12 is expected to clear the door and the whole marked
// block behind it.
const std::vector<Cell> kDoor41Gone = {{6, 15, ' '}, {6, 16, ' '}, {6, 17, ' '},
                                       {7, 15, ' '}, {7, 16, ' '}, {7, 17, ' '}};
// The closed barrier is checked at its two ends, the open one over its full width from column 11
// to 14.
const std::vector<Cell> kBarrier51 = {{5, 11, 205}, {5, 14, 205}};
const std::vector<Cell> kBarrier51Open = {{5, 11, ' '}, {5, 12, ' '}, {5, 13, ' '}, {5, 14, ' '}};
const std::vector<Cell> kWall54 = {{6, 6, 186}, {7, 6, 186}};
const std::vector<Cell> kWall54Open = {{6, 6, ' '}, {7, 6, ' '}};
const std::vector<Cell> kFigure59 = {{5, 1, 2}};
const std::vector<Cell> kFigure59Gone = {{5, 1, ' '}};
// The character 224 appears at (4, 4) once the hammer has been used, and the cell is blank before
// that and after a refusal.
const std::vector<Cell> kNoBelt = {{4, 4, ' '}};
const std::vector<Cell> kBelt = {{4, 4, 224}};

// Builds a row for a line that must not do anything: the refusal text in colour 20, no changed
// variables and no tune. With changed left empty, the saved file must equal the starting state.
CommandCase Refused(const char* name, int room, std::vector<Set> given, std::string line,
                    std::vector<Cell> cells = {}) {
  // The values are matched to CommandCase by position, so a field added or moved there has to be
  // followed here.
  return {name, room, std::move(given), std::move(line), kRefusal, 20, {}, std::move(cells), 0};
}

// Rows with the same line in different rooms matter as much as the lines themselves: OPEN DOOR is
// accepted in rooms 5, 14, 38, 41 and 51 with different conditions and effects, and is refused in
// room 0.
TEST(Commands, EachEntryInItsRoomAndConditionOrTheRefusal) {
  using S = GameState;
  // PLEASE OPEN THE DOOR is exactly 20 characters, the editor's limit. The S of DOORS is the 21st
  // and never gets into the line, so that row still matches. A trailing or doubled blank within
  // the limit does count and leads to the refusal.
  const CommandCase cases[] = {
      // Entry 2.
      {"get key",
       20,
       {},
       "GET KEY",
       " OK ! ",
       14,
       {{&S::KS, 1}, {&S::R20KS, 1}, {&S::R25DS, 1}},
       {},
       1},
      {"get the key",
       20,
       {{&S::KS, 2}},
       "GET THE KEY",
       " OK ! ",
       14,
       {{&S::KS, 3}, {&S::R20KS, 1}, {&S::R25DS, 1}},
       {},
       1},
      Refused("get key once taken", 20, {{&S::R20KS, 1}}, "GET KEY"),
      Refused("get key elsewhere", 21, {}, "GET KEY"),
      // Entry 4.
      {"open door 14", 14, {}, "OPEN DOOR", "OK!", 12, {}, kDoor14Open, 1},
      {"open the door 14", 14, {}, "OPEN THE DOOR", "OK!", 12, {}, kDoor14Open, 1},
      {"please open the door 14", 14, {}, "PLEASE OPEN THE DOOR", "OK!", 12, {}, kDoor14Open, 1},
      {"21st character dropped", 14, {}, "PLEASE OPEN THE DOORS", "OK!", 12, {}, kDoor14Open, 1},
      Refused("please open the door elsewhere", 5, {}, "PLEASE OPEN THE DOOR", kDoor5),
      Refused("two blanks", 14, {}, "OPEN  DOOR", kDoor14),
      Refused("trailing blank", 14, {}, "OPEN DOOR ", kDoor14),
      Refused("part of a phrasing", 14, {}, "OPEN", kDoor14),
      // Entry 5.
      {"use hammer", 22, {{&S::R23HA, 1}}, "USE HAMMER", "OK!", 12, {}, kBelt, 1},
      {"use the hammer", 22, {{&S::R23HA, 1}}, "USE THE HAMMER", "OK!", 12, {}, kBelt, 1},
      Refused("use hammer without it", 22, {}, "USE HAMMER", kNoBelt),
      Refused("use hammer once the belt is taken", 22, {{&S::R23HA, 1}, {&S::R22BL, 1}},
              "USE HAMMER", kNoBelt),
      // Entry 6.
      {"open door 38",
       38,
       {{&S::R22BL, 1}},
       "OPEN DOOR",
       "OK!",
       12,
       {{&S::R38DS, 1}},
       kDoor38Open,
       1},
      {"open the door 38",
       38,
       {{&S::R22BL, 1}},
       "OPEN THE DOOR",
       "OK!",
       12,
       {{&S::R38DS, 1}},
       kDoor38Open,
       1},
      Refused("open door 38 without the belt", 38, {}, "OPEN DOOR", kDoor38),
      Refused("open door 38 once open", 38, {{&S::R22BL, 1}, {&S::R38DS, 1}}, "OPEN DOOR"),
      // Entry 7: no food needed.
      {"put food down",
       59,
       {},
       "PUT FOOD DOWN",
       "OK!",
       12,
       {{&S::R59DS, 1}, {&S::KS, 1}},
       kFigure59Gone,
       1},
      {"put the food down",
       59,
       {{&S::R54HT, 1}},
       "PUT THE FOOD DOWN",
       "OK!",
       12,
       {{&S::R59DS, 1}, {&S::KS, 1}},
       kFigure59Gone,
       1},
      Refused("put food down once done", 59, {{&S::R59DS, 1}}, "PUT FOOD DOWN"),
      // Entry 8.
      {"use bomb",
       54,
       {{&S::BMB, 2}},
       "USE BOMB",
       "OK !",
       12,
       {{&S::BMB, 1}, {&S::R54DS, 1}},
       kWall54Open,
       1},
      {"use the bomb",
       54,
       {{&S::BMB, 1}},
       "USE THE BOMB",
       "OK !",
       12,
       {{&S::BMB, 0}, {&S::R54DS, 1}},
       kWall54Open,
       1},
      {"use bomb once the wall is gone",
       54,
       {{&S::BMB, 1}, {&S::R54DS, 1}},
       "USE BOMB",
       "OK !",
       12,
       {{&S::BMB, 0}},
       {},
       1},
      Refused("use bomb without one", 54, {}, "USE BOMB", kWall54),
      // Entry 9; the figure stands away from the room's demon and the barriers.
      {"open door 51",
       51,
       {{&S::KS, 2}, {&S::L, 13}, {&S::H, 28}},
       "OPEN DOOR",
       " OK !",
       12,
       {{&S::KS, 1}, {&S::R51DS, 1}},
       kBarrier51Open,
       1},
      {"open the door 51",
       51,
       {{&S::KS, 1}, {&S::L, 13}, {&S::H, 28}},
       "OPEN THE DOOR",
       " OK !",
       12,
       {{&S::KS, 0}, {&S::R51DS, 1}},
       kBarrier51Open,
       1},
      Refused("open door 51 without a key", 51, {{&S::L, 13}, {&S::H, 28}}, "OPEN DOOR",
              kBarrier51),
      // Entry 10.
      {"open door 41", 41, {{&S::MAKEY, 1}}, "OPEN DOOR", "OK !", 12, {}, kDoor41Open, 1},
      {"open the door 41", 41, {{&S::MAKEY, 1}}, "OPEN THE DOOR", "OK !", 12, {}, kDoor41Open, 1},
      {"use magic key", 41, {{&S::MAKEY, 1}}, "USE MAGIC KEY", "OK !", 12, {}, kDoor41Open, 1},
      {"use key of magic",
       41,
       {{&S::MAKEY, 1}},
       "USE KEY OF MAGIC",
       "OK !",
       12,
       {},
       kDoor41Open,
       1},
      Refused("open door 41 without the magic key", 41, {}, "OPEN DOOR", kDoor41),
      Refused("use magic key without it", 41, {}, "USE MAGIC KEY", kDoor41),
      Refused("use magic key elsewhere", 40, {{&S::MAKEY, 1}}, "USE MAGIC KEY"),
      // Entry 11.
      {"open door 5", 5, {}, "OPEN DOOR", "OK !", 12, {}, kDoor5Open, 1},
      {"open the door 5", 5, {}, "OPEN THE DOOR", "OK !", 12, {}, kDoor5Open, 1},
      // Entry 12: no message, no magic key needed.
      {"use magig key", 41, {}, "USE MAGIG KEY", "", 7, {}, kDoor41Gone, 1},
      {"use magig key with the magic key",
       41,
       {{&S::MAKEY, 1}},
       "USE MAGIG KEY",
       "",
       7,
       {},
       kDoor41Gone,
       1},
      Refused("use magig key elsewhere", 14, {}, "USE MAGIG KEY", kDoor14),
      // No entry at all.
      Refused("open door in a room without one", 0, {{&S::MAKEY, 1}, {&S::KS, 1}}, "OPEN DOOR"),
      Refused("unknown line", 20, {}, "HELLO"),
      Refused("opened outside the set", 0, {}, "["),
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameState saved = InRoom(c.room);
    // The given values go on top of InRoom, so a row can also move the figure through L and H, as
    // those of room 51 do.
    for (const Set& set : c.given) saved.*set.var = set.value;
    Folder folder;
    MarkDoors(folder);
    folder.SaveGame(saved);
    // The line, a look at the wait, its key, then save and quit to see the state.
    const auto run = RunGame(folder, Typed(c.line) + "SNAP \" \" F1 ENTER");
    ASSERT_EQ(run.frames.size(), 2u);
    const Frame& at_wait = run.frames[0];
    const int length = static_cast<int>(c.message.size());
    // The comparison runs over all 48 columns, so a remnant of an earlier text after the message
    // fails as well. For an empty message it demands a blank line.
    EXPECT_EQ(at_wait.Text(18, 32, 48), c.message + Blanks(48 - length));
    if (length > 0) {
      // The colour is read at the first visible character: column 33 for " OK ! ", whose first
      // character is a blank, and column 32 for "OK!". Rows without a message are skipped, so
      // their colour is not compared.
      EXPECT_EQ(at_wait.Colour(18, 32 + (c.message[0] == ' ')), c.colour);
    }
    // The echo is gone.
    EXPECT_EQ(at_wait.Text(22, 32, 48), Blanks(48));
    GameState expected = saved;
    for (const Set& set : c.changed) expected.*set.var = set.value;
    // F1 and Enter at the end of the script write the running state to the slot. Comparing the
    // whole file catches a change to any saved variable that the row does not list.
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), SavedForm(expected));
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(run.screen().Char(cell.row, cell.column), cell.code)
          << "(" << cell.row << ", " << cell.column << ")";
    }
    EXPECT_EQ(run.Count(kOkTune), c.tunes);
    // The figure must still be drawn where the saved state put it: at (10, 20), or at (13, 28) in
    // room 51, where the rows give L and H.
    EXPECT_EQ(run.screen().Char(static_cast<int>(saved.L), static_cast<int>(saved.H)), 5);
  }
}

TEST(Commands, CountsOnThePanelFollowEachUse) {
  // "GET KEY" works once in room 20; "OPEN DOOR" in room 51 takes a key each time, and
  // "USE BOMB" a bomb, until none is left.
  struct Case {
    int room;
    std::vector<Set> given;
    std::string line;
    int uses;                        // how many lines are typed
    int row;                         // of the panel line
    std::vector<std::string> shown;  // after each line
  };
  using S = GameState;
  // The last line typed in a row is the one that no longer works, and the count it shows repeats
  // the one before. The check relies on this, so a new row needs exactly one refused use at its
  // end.
  const Case cases[] = {
      {20, {}, "GET KEY", 2, 7, {"KEYS         x  1 ", "KEYS         x  1 "}},
      {51,
       {{&S::KS, 2}, {&S::L, 13}, {&S::H, 28}},
       "OPEN DOOR",
       3,
       7,
       {"KEYS         x  1 ", "KEYS         x  0 ", "KEYS         x  0 "}},
      {54,
       {{&S::BMB, 2}},
       "USE BOMB",
       3,
       8,
       {"BOMBS        x  1 ", "BOMBS        x  0 ", "BOMBS        x  0 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameState saved = InRoom(c.room);
    for (const Set& set : c.given) saved.*set.var = set.value;
    Folder folder;
    folder.SaveGame(saved);
    std::string keys;
    // A use takes two frames: frame 2i while the message stands and frame 2i + 1 after the blank
    // has been pressed. Three uses give six frames, and the end of the run adds the seventh.
    for (int i = 0; i < c.uses; ++i) keys += Typed(c.line) + "SNAP \" \" SNAP ";
    const auto run = RunGame(folder, keys);
    ASSERT_EQ(run.frames.size(), static_cast<std::size_t>(2 * c.uses + 1));
    const int worked = c.uses - 1;
    for (int i = 0; i < c.uses; ++i) {
      const Frame& after = run.frames[static_cast<std::size_t>(2 * i + 1)];
      EXPECT_EQ(after.Text(c.row, 40, 18), c.shown[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(after.Colour(c.row, 40), 7);
      const bool refused = i >= worked;
      // Compared both ways: the refusal must be there on the last use and must be absent on the
      // earlier ones.
      EXPECT_EQ(run.frames[static_cast<std::size_t>(2 * i)].Text(18, 32, 27) == kRefusal, refused)
          << i;
    }
    EXPECT_EQ(run.Count(kOkTune), worked);
  }
}

// The blank that ends the wait does not wipe the message. It goes when the next line is opened,
// here by the "x".
TEST(Commands, Entry6LeavesItsOkUntilTheNextLine) {
  GameState saved = InRoom(38);
  saved.R22BL = 1;
  Folder folder;
  folder.SaveGame(saved);
  const auto run = RunGame(folder, Typed("OPEN DOOR") + "\" \" SNAP \"x\" SNAP");
  ASSERT_EQ(run.frames.size(), 3u);
  // Four columns are read for a text of three, so that the blank after it is checked too.
  EXPECT_EQ(run.frames[0].Text(18, 32, 4), "OK! ");
  EXPECT_EQ(run.frames[1].Text(18, 32, 4), Blanks(4));
}

TEST(Commands, SaveWritesTheGameAndOnlyTheExactLine) {
  GameState saved = InRoom(3);
  saved.KS = 4;
  saved.DND = 7;
  for (const char* line : {"SAVE", "SAVE GAME", "save", "Save Game"}) {
    SCOPED_TRACE(line);
    Folder folder;
    folder.SaveGame(saved);
    // Walk one step first, so that the saved game differs from the one in the slot.
    const auto run = RunGame(folder, "\"6\" " + Typed(line) + "SNAP");
    GameState expected = saved;
    // InRoom puts the figure at column 20 and the "6" takes it to 21. A save that wrote the loaded
    // game instead of the running one would still hold 20.
    expected.H = 21;
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), SavedForm(expected));
    const Frame& s = run.frames[0];
    EXPECT_EQ(s.Text(18, 32, 48), Blanks(48));
    EXPECT_EQ(s.Text(22, 32, 48), Blanks(48));
    EXPECT_EQ(run.Count(kOkTune), 0);
  }
  // Near misses of the two accepted lines: a trailing blank, no blank, two blanks and a shortened
  // word. A match by prefix or one that skipped blanks would let some of them through.
  for (const char* line : {"SAVE ", "SAVEGAME", "SAVE  GAME", "SAV"}) {
    SCOPED_TRACE(line);
    Folder folder;
    folder.SaveGame(saved);
    const std::string before = SavedForm(saved);
    const auto run = RunGame(folder, "\"6\" " + Typed(line) + "SNAP");
    // The step to column 21 was made but must not reach the file, which still holds the game as it
    // was loaded.
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), before);
    EXPECT_EQ(run.frames[0].Text(18, 32, 27), kRefusal);
  }
}

TEST(Commands, SettingsCommandsAreTakenInEveryRoom) {
  // The dialog itself belongs to the settings; here only that the line is not refused.
  for (int room : {0, 41, 102}) {
    for (const char* line : {"SET $(?1", "SET $(?2", "set $(?3"}) {
      SCOPED_TRACE(std::string(line) + " in room " + std::to_string(room));
      Folder folder;
      folder.SaveGame(InRoom(room));
      const auto run = RunGame(folder, Typed(line) + "SNAP");
      ASSERT_FALSE(run.frames.empty());
      EXPECT_EQ(run.frames[0].Text(18, 32, 48), Blanks(48));
    }
  }
  Folder folder;
  folder.SaveGame(InRoom(0));
  // The neighbour of the three accepted lines is refused, which shows that the last character is
  // compared and not just the beginning.
  const auto run = RunGame(folder, Typed("SET $(?4") + "SNAP");
  EXPECT_EQ(run.frames[0].Text(18, 32, 27), kRefusal);
}

// A slot holding a game in room 20 at (5, 5) with two keys, 7 lives and a demon delay of 9.
GameState SlotGame() {
  GameState s = InRoom(20);
  s.L = 5;
  s.H = 5;
  s.KS = 2;
  s.LIVES = 7;
  s.DND = 9;
  // Restarting has to bring this back to the panel as well; the test below looks for SWORD at (4,
  // 40).
  s.R36SW = 1;
  return s;
}

TEST(Commands, RestartWithYGoesBackToTheSlotsSavedGame) {
  for (const char* yes : {"y", "Y"}) {
    for (const char* line : {"RESTART", "restart game"}) {
      SCOPED_TRACE(std::string(line) + " / " + yes);
      Folder folder;
      // A mark in the map of room 20 that shows, after the restart, that the room itself was drawn
      // again and in colour 7.
      folder.SetCell(20, 3, 3, 'q');
      folder.SaveGame(SlotGame());
      // Play on unsaved: take the key and walk, then restart.
      const auto run =
          RunGame(folder, Typed("GET KEY") + "\" \" \"2\" \"2\" " + Typed(line) + "SNAP \"" + yes +
                              "\" SNAP " + Typed("GET KEY") + "SNAP \" \" F1 ENTER");
      // Frame 0 is the question, frame 1 the game after the answer, frame 2 the second GET KEY and
      // frame 3 the end of the run.
      ASSERT_EQ(run.frames.size(), 4u);
      const Frame& asked = run.frames[0];
      // The text fills the 40 columns read. The escape \xB3 ends before the N because N is not a
      // hexadecimal digit; a letter from A to F in its place would become part of the escape.
      EXPECT_EQ(asked.Text(22, 32, 40), "WOULD YOU REALLY RESTART THIS GAME (Y\xB3N)");
      EXPECT_EQ(asked.Colour(22, 32), 12);
      // Two steps down from row 5 were made before the question, so the figure stands at row 7, a
      // place that the slot does not hold.
      EXPECT_EQ(asked.Char(7, 5), 5);
      const Frame& s = run.frames[1];
      // Back where the slot left off, the key not yet taken.
      EXPECT_EQ(s.Char(5, 5), 5);
      EXPECT_EQ(s.Char(7, 5), ' ');
      EXPECT_EQ(s.Text(7, 40, 18), "KEYS         x  2 ");
      // Six characters of label, seven hearts and one blank make 14 columns; the blank rules out
      // an eighth heart.
      EXPECT_EQ(s.Text(1, 40, 14), "LIVES " + std::string(7, '\x03') + " ");
      EXPECT_EQ(s.Text(4, 40, 5), "SWORD");
      // Panel texts and hearts in the question's colour, frames and room in 7.
      EXPECT_EQ(s.Colour(7, 40), 12);
      EXPECT_EQ(s.Colour(4, 40), 12);
      EXPECT_EQ(s.Colour(3, 40), 12);
      EXPECT_EQ(s.Colour(1, 40), 12);
      EXPECT_EQ(s.Colour(1, 46), 12);
      EXPECT_EQ(s.Colour(16, 31), 7);
      EXPECT_EQ(s.Colour(17, 32), 7);
      EXPECT_EQ(s.Colour(1, 31), 7);
      EXPECT_EQ(s.Char(3, 3), 'q');
      EXPECT_EQ(s.Colour(3, 3), 7);
      EXPECT_EQ(s.Text(22, 32, 48), Blanks(48));
      // The key can be taken again: the running game's flags are gone.
      EXPECT_EQ(run.frames[2].Text(18, 32, 6), " OK ! ");
      // The key taken before the restart must not count: the slot's 2 plus the one taken
      // afterwards gives 3, where a state carried over would give 4. L and H stay at 5 because
      // nobody walks after the restart.
      GameState expected = SlotGame();
      expected.KS = 3;
      expected.R20KS = 1;
      expected.R25DS = 1;
      EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), SavedForm(expected));
    }
  }
}

TEST(Commands, RestartOnAnEmptiedSlotStartsANewGame) {
  Folder folder;
  // No game is saved in this folder, so there is nothing to go back to. The two steps up and one
  // left take the figure to (11, 12), away from the starting cell (13, 13) where it has to be
  // found again.
  const auto run = RunGame(folder, "\"8\" \"8\" \"4\" " + Typed("RESTART") + "\"y\" SNAP");
  const Frame& s = run.frames[0];
  EXPECT_EQ(s.Char(13, 13), 5);
  EXPECT_EQ(s.Char(11, 12), ' ');
  // The hearts begin at column 46, after the label. Twenty of them and a closing blank are the
  // lives of a new game.
  EXPECT_EQ(s.Text(1, 46, 21), std::string(20, '\x03') + " ");
  EXPECT_FALSE(run.Has("end"));
}

TEST(Commands, RestartAnsweredOtherwiseLeavesTheGameAsItWas) {
  // Anything but y or Y means no, including Enter and Esc. KEY:152 is the small y with two dots in
  // code page 437, which must not be taken for a Y.
  for (const char* answer : {"\"n\"", "\"N\"", "\" \"", "ESC", "ENTER", "F1", "UP", "KEY:152"}) {
    SCOPED_TRACE(answer);
    Folder folder;
    folder.SaveGame(SlotGame());
    const auto run = RunGame(
        folder, Typed("GET KEY") + "\" \" \"2\" " + Typed("RESTART") + answer + " SNAP F1 ENTER");
    ASSERT_EQ(run.frames.size(), 2u);
    const Frame& s = run.frames[0];
    EXPECT_EQ(s.Text(22, 32, 48), Blanks(48));
    EXPECT_EQ(s.Text(18, 32, 48), Blanks(48));
    EXPECT_EQ(s.Char(6, 5), 5);
    EXPECT_EQ(s.Text(7, 40, 18), "KEYS         x  3 ");
    // Play went on from where it was, nothing saved on the way.
    GameState expected = SlotGame();
    expected.KS = 3;
    expected.R20KS = 1;
    expected.R25DS = 1;
    // One step down from row 5. Together with the third key this shows that the unsaved play
    // survived the question, and that it reached the file through the final F1 and Enter.
    expected.L = 6;
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), SavedForm(expected));
  }
}

TEST(Commands, RestartingOverAndOverLeavesNothingPending) {
  // A hundred restarts take no more stack than a few, and play goes on.
  const auto restart = [](int times) {
    Folder folder;
    folder.SaveGame(SlotGame());
    std::string keys;
    // The "2" after the answer moves the figure from (5, 5) to (6, 5). As the next restart puts it
    // back, it ends at row 6 however many times this runs, and the check below can name one cell.
    for (int i = 0; i < times; ++i) keys += Typed("RESTART") + "\"y\" \"2\" ";
    return RunGameMeasuringStack(folder, keys + Typed("X") + "SNAP");
  };
  const StackRun few = restart(3);
  const StackRun many = restart(100);
  // A run whose thread could not be started returns no frames, so this has to stop the test before
  // frame 0 is read.
  ASSERT_FALSE(many.result.frames.empty());
  EXPECT_EQ(many.result.frames[0].Text(18, 32, 27), kRefusal);
  EXPECT_EQ(many.result.frames[0].Char(6, 5), 5);
  // A depth of 0 means that nothing was measured, in which case the comparison below would prove
  // nothing.
  EXPECT_GT(few.stack_used, 0u);
  // The 97 additional restarts may add less than 4096 bytes together, about 42 bytes apiece. A
  // call left open at each restart would soon need more than that.
  EXPECT_LT(many.stack_used, few.stack_used + 4096);
}

}  // namespace
}  // namespace game_test
