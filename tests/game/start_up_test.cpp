// Start-up: the active slot, its saved game or a new game, the status screen, the room data.
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

using game::GameState;

// The 64 numbers of a saved game as SaveGame would write them for `s`.
std::vector<float> Fields(const GameState& s) {
  std::vector<float> out;
  // The order of kSavedFields is the order in the file, so index n - 1 here is the n-th number of
  // a saved game.
  for (auto field : game::kSavedFields) out.push_back(s.*field);
  return out;
}

// Two records: the marker alone in the first, then the numbers together in the second. The length
// of `fields` is not checked, so a test can pass too few and get a file that ends early.
std::string SavedGame(const std::vector<float>& fields) {
  std::vector<common::Field> numbers(fields.begin(), fields.end());
  return common::EncodeRecord({std::string("\x05")}) + common::EncodeRecord(numbers);
}

// A name on the status screen and the flag that governs it. The name is expected only while the
// flag equals 1; row and column count from 1.
struct Treasure {
  float GameState::*flag;
  int row;
  int column;
  std::string text;
};
// The gaps in column 40, rows 6, 7, 8 and 13, belong to the four counters. The order matters: the
// restored-game test sets the flags at even indexes.
const Treasure kTreasures[] = {
    {&GameState::R36SW, 4, 40, "SWORD"},       {&GameState::R83LP, 5, 40, "LAMP"},
    {&GameState::R23HA, 9, 40, "HAMMER"},      {&GameState::R22BL, 10, 40, "MAGIC BELT"},
    {&GameState::R54HT, 11, 40, "FOOD"},       {&GameState::R49WB, 12, 40, "WOODEN BOX"},
    {&GameState::MAKEY, 14, 40, "MAGIC KEY"},  {&GameState::R56WD, 4, 63, "WOOD"},
    {&GameState::R40HH, 5, 63, "HELMET"},      {&GameState::R30FG, 6, 63, "FANCY GOBLET"},
    {&GameState::R53HG, 7, 63, "HOURGLASS"},   {&GameState::R05MW, 8, 63, "MAGIC WAND"},
    {&GameState::R26SB, 9, 63, "SILVER BARS"}, {&GameState::R54RY, 10, 63, "RUBYS"},
    {&GameState::R48RC, 11, 63, "RED CANDLE"}, {&GameState::R02BC, 12, 63, "BLUE CANDLE"},
    {&GameState::R30RR, 13, 63, "RED RING"},   {&GameState::R04SH, 14, 63, "SHIELD"},
};

bool Blank(const Frame& s, int row, int column, int length) {
  return s.Text(row, column, length) == Repeat(length, ' ');
}

TEST(StartUp, NewGameOnAnEmptiedSlotDrawsTheStatusScreenAndRoomZero) {
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    Folder folder;
    // The literal is split because a hex escape takes in every hex digit that follows it, and a, b
    // and c are hex digits. Item i of the list is map row i + 1, so "zyx" at index 13 lands on row
    // 14.
    folder.SetRoom(0, {"\xB0"
                       "abc",
                       "", "", "", "", "", "", "", "", "", "", "", "", "zyx"});
    const auto run = RunGame(folder, "", {.build = build});
    ASSERT_FALSE(run.frames.empty());
    const Frame& s = run.screen();
    // With no keys the run stops at the first wait for input. Comparing the whole list also rules
    // out a tone or an error during start-up.
    EXPECT_EQ(run.events, std::vector<std::string>{"input exhausted"});
    // The figure in room 0 at (13, 13), colour 14; the map in colour 7.
    EXPECT_EQ(s.Char(13, 13), 5);
    EXPECT_EQ(s.Colour(13, 13), 14);
    EXPECT_EQ(s.Text(1, 1, 4),
              "\xB0"
              "abc");
    EXPECT_EQ(s.Text(14, 1, 3), "zyx");
    EXPECT_EQ(s.Colour(1, 2), 7);
    // The panel.
    EXPECT_EQ(s.Text(1, 31, 35), "\xB3" + Repeat(8, ' ') + "LIVES " + Repeat(20, '\x03'));
    // LIVES fills columns 40 to 44 and column 45 is the blank after it, so the 20 hearts run from
    // 46 to 65 and the colour changes at 46.
    EXPECT_EQ(s.Colour(1, 45), 7);
    for (int c = 46; c <= 65; ++c) EXPECT_EQ(s.Colour(1, c), 12) << c;
    EXPECT_EQ(s.Char(1, 66), ' ');
    EXPECT_EQ(s.Text(3, 40, 15), "Your Treasures:");
    // The digits start at column 56 with a blank kept after them, so a value of up to two digits
    // fits in these 19 cells.
    EXPECT_EQ(s.Text(6, 40, 19), "SILVER COINS x  0  ");
    EXPECT_EQ(s.Text(7, 40, 19), "KEYS         x  0  ");
    EXPECT_EQ(s.Text(8, 40, 19), "BOMBS        x  0  ");
    EXPECT_EQ(s.Text(13, 40, 19), "GOLD COINS   x  0  ");
    for (const auto& t : kTreasures) {
      EXPECT_TRUE(Blank(s, t.row, t.column, static_cast<int>(t.text.size()))) << t.text;
    }
    // The frames of the field and of the two boxes.
    EXPECT_EQ(s.Text(15, 1, 32), Repeat(30, '\xC4') + "\xD9 ");
    // Column 31 closes the field on the right, which leaves 30 columns by 14 rows for the map.
    for (int r = 1; r <= 14; ++r) EXPECT_EQ(s.Char(r, 31), 0xB3) << r;
    // A border is 1 + 48 + 1 = 50 cells, columns 31 to 80, and the same pair serves both boxes.
    const std::string top = "\xC9" + Repeat(48, '\xCD') + "\xBB";
    const std::string bottom = "\xC8" + Repeat(48, '\xCD') + "\xBC";
    EXPECT_EQ(s.Text(16, 31, 50), top);
    EXPECT_EQ(s.Text(19, 31, 50), bottom);
    EXPECT_EQ(s.Text(20, 31, 50), top);
    EXPECT_EQ(s.Text(23, 31, 50), bottom);
    EXPECT_EQ(s.Text(17, 31, 50),
              "\xBA"
              "COMPUTER:" +
                  Repeat(39, ' ') + "\xBA");
    EXPECT_EQ(s.Text(18, 31, 50), "\xBA" + Repeat(48, ' ') + "\xBA");
    EXPECT_EQ(s.Text(21, 31, 50),
              "\xBA"
              "YOU:" +
                  Repeat(44, ' ') + "\xBA");
    EXPECT_EQ(s.Text(22, 31, 50), "\xBA" + Repeat(48, ' ') + "\xBA");
    EXPECT_EQ(s.Row(24), "");
    EXPECT_EQ(s.Row(25), "");
  }
}

TEST(StartUp, RestoredGameShowsExactlyTheSavedCountersAndTreasures) {
  GameState saved = Folder::NewGame();
  // The five counts differ from one another, so a value shown in another's place fails. They also
  // cover one, two and three digits.
  saved.SC = 3;
  saved.KS = 12;
  saved.BMB = 105;
  saved.GC = 1;
  saved.LIVES = 7;
  saved.NR = 1;
  saved.L = 4;
  saved.H = 20;
  saved.MAN = 11;
  saved.RAUMOCOL = 3;  // the colour dialog's last answer: not applied at start-up
  // Every other treasure taken; one flag holds 2, which is not "taken".
  for (std::size_t i = 0; i < std::size(kTreasures); i += 2) saved.*kTreasures[i].flag = 1;
  // This has to follow the loop: the flag sits at index 12, so the loop has just set it to 1.
  saved.R26SB = 2;
  Folder folder;
  folder.SetRoom(1, {"", "", "", "", "", "", "qqqq"});
  folder.SaveGame(saved);
  const auto run = RunGame(folder, "");
  const Frame& s = run.screen();
  EXPECT_EQ(s.Text(6, 40, 19), "SILVER COINS x  3  ");
  EXPECT_EQ(s.Text(7, 40, 19), "KEYS         x  12 ");
  // Three digits push the closing blank one cell further, hence 20 cells here and 19 for the
  // others.
  EXPECT_EQ(s.Text(8, 40, 20), "BOMBS        x  105 ");
  EXPECT_EQ(s.Text(13, 40, 19), "GOLD COINS   x  1  ");
  EXPECT_EQ(s.Text(1, 46, 8), Repeat(7, '\x03') + " ");
  for (const auto& t : kTreasures) {
    const int length = static_cast<int>(t.text.size());
    // The expectation is read from the saved state, so the flag holding 2 takes the blank branch
    // along with the zeros.
    if (saved.*t.flag == 1) {
      EXPECT_EQ(s.Text(t.row, t.column, length), t.text);
      EXPECT_EQ(s.Colour(t.row, t.column), 7);
    } else {
      EXPECT_TRUE(Blank(s, t.row, t.column, length)) << t.text;
    }
  }
  EXPECT_EQ(s.Char(4, 20), 5);
  // 11 is the value saved in MAN; a new game shows 14 here.
  EXPECT_EQ(s.Colour(4, 20), 11);
  EXPECT_EQ(s.Text(7, 1, 4), "qqqq");
  // The map keeps colour 7 although RAUMOCOL was saved as 3.
  EXPECT_EQ(s.Colour(7, 1), 7);
}

TEST(StartUp, FoodFlagComesFromField42) {
  for (float field13 : {0.0f, 1.0f}) {
    std::vector<float> fields = Fields(Folder::NewGame());
    fields[12] = field13;
    // Fields 13 and 42 get opposite values in both passes. With field 13 at 0, field 42 is 1 and
    // FOOD must show; a loader reading field 13 would fail both times.
    fields[41] = 1 - field13;
    Folder folder;
    folder.SetFile("GAMEA.SAV", SavedGame(fields));
    const auto run = RunGame(folder, "");
    EXPECT_EQ(run.screen().Text(11, 40, 4), field13 == 0 ? "FOOD" : "    ") << field13;
  }
}

TEST(StartUp, ActiveSlotFileSelectsTheSlotByItsExactName) {
  struct Case {
    std::string aktiv;
    bool selects_gameb;
  };
  // Blanks around an unquoted name are dropped and the line end is optional, but a blank inside
  // the quotes counts, and so does the case of the letters.
  const Case cases[] = {
      {"\"GAMEB\"\r\n", true}, {"  GAMEB  \r\n", true},   {"GAMEB", true},
      {"gameb\r\n", false},    {"\"GAMEB \"\r\n", false}, {"\"\"\r\n", false},
  };
  GameState b = Folder::NewGame();
  // Three lives identify this slot, since a new game would show 20 hearts.
  b.LIVES = 3;
  for (const auto& c : cases) {
    Folder folder;
    folder.SetFile("AKTIV.GME", c.aktiv);
    folder.SaveGame(b, "GAMEB.SAV");
    const auto run = RunGame(folder, "");
    if (c.selects_gameb) {
      EXPECT_EQ(run.screen().Text(1, 46, 4), "\x03\x03\x03 ") << c.aktiv;
      EXPECT_FALSE(run.Has("error Bad file number")) << c.aktiv;
    } else {
      // No slot file is open when the marker is read.
      EXPECT_EQ(run.events, std::vector<std::string>{"error Bad file number"}) << c.aktiv;
    }
  }
}

TEST(StartUp, FirstFieldOtherThanTheMarkerStartsANewGame) {
  // An empty field, another character, the marker doubled, and the marker unquoted with a letter
  // after it: the field must equal the marker, not merely begin with it.
  for (std::string first : {"\"\"\r\n", "\"A\"\r\n", "\"\x05\x05\"\r\n", "\x05x\r\n"}) {
    GameState saved = Folder::NewGame();
    saved.LIVES = 2;
    Folder folder;
    std::vector<common::Field> numbers;
    for (float f : Fields(saved)) numbers.emplace_back(f);
    // The numbers are complete and valid, so the first field alone decides. Had they been loaded,
    // two hearts would show.
    folder.SetFile("GAMEA.SAV", first + common::EncodeRecord(numbers));
    const auto run = RunGame(folder, "");
    EXPECT_EQ(run.screen().Text(1, 46, 21), Repeat(20, '\x03') + " ") << first;
    EXPECT_EQ(run.screen().Char(13, 13), 5);
  }
}

TEST(StartUp, BrokenOrMissingFilesGoToTheRunTimeErrorReport) {
  struct Case {
    const char* what;
    // Changes an otherwise playable folder just before the run, so each case has a single cause.
    std::function<void(Folder&)> damage;
    std::string error;
  };
  const Case cases[] = {
      {"no AKTIV.GME", [](Folder& f) { f.RemoveFile("AKTIV.GME"); },
       "error File not found: AKTIV.GME"},
      {"no slot file", [](Folder& f) { f.RemoveFile("GAMEA.SAV"); },
       "error File not found: GAMEA.SAV"},
      {"no room data", [](Folder& f) { f.RemoveFile("VRIMDAT.TRF"); },
       "error File not found: VRIMDAT.TRF"},
      {"zero-byte slot file", [](Folder& f) { f.SetFile("GAMEA.SAV", ""); },
       "error Input past end of file"},
      {"slot file with 63 numbers",
       [](Folder& f) {
         std::vector<float> fields = Fields(Folder::NewGame());
         fields.pop_back();
         f.SetFile("GAMEA.SAV", SavedGame(fields));
       },
       "error Input past end of file"},
      {"room data with 102 rooms",
       [](Folder& f) {
         // The folder must be written out first, so that there is room data to read back and cut.
         f.WriteOut();
         std::string data = f.ReadFile("VRIMDAT.TRF");
         // Rooms count from 0, so cutting where room 102 begins leaves 0 to 101, which is 102
         // rooms. The search runs from the end because the same characters could occur earlier in
         // the data.
         data.resize(data.rfind("102,"));
         f.SetRoomFile(data);
       },
       "error Input past end of file"},
      {"room number 103 in the saved game",
       [](Folder& f) {
         GameState s = Folder::NewGame();
         // The first number past the last room, 102; the next case takes the first one below room
         // 0.
         s.NR = 103;
         f.SaveGame(s);
       },
       "error Subscript out of range"},
      {"room number -1 in the saved game",
       [](Folder& f) {
         GameState s = Folder::NewGame();
         s.NR = -1;
         f.SaveGame(s);
       },
       "error Subscript out of range"},
  };
  for (const auto& c : cases) {
    Folder folder;
    c.damage(folder);
    const auto run = RunGame(folder, "");
    // The error must be the only event, so nothing else is reported before or after it.
    EXPECT_EQ(run.events, std::vector<std::string>{c.error}) << c.what;
  }
}

TEST(StartUp, MissingProgramFileEndsBeforeAnythingIsDrawn) {
  Folder folder;
  folder.RemoveFile("KESTRO.TRF");
  const auto run = RunGame(folder, "");
  // A plain end, with no error event, unlike the missing files of the test above.
  EXPECT_EQ(run.events, std::vector<std::string>{"end"});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.screen().Row(r), "") << r;
  EXPECT_FALSE(folder.Exists("KESTRO.TRF"));
}

TEST(StartUp, NoLivesInTheSavedGameShowsNoHeartsAndEndsTheGame) {
  GameState saved = Folder::NewGame();
  saved.LIVES = 0;
  Folder folder;
  folder.SaveGame(saved);
  // The first key answers the game-over message, the second the windowed end prompt; a game in
  // play would take the first as the start of a command line.
  const auto run = RunGame(folder, "\"xx\"");
  // Column 46, where the first heart would stand, is blank.
  EXPECT_EQ(run.screen().Text(1, 40, 7), "LIVES  ");
  // Calling back() on an empty list is undefined, so the test stops here if there are no events.
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back(), "end");
}

}  // namespace
}  // namespace game_test
