// The finale run whole on the headless backend, over small mazes written here.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "tests/finale/finale_rig.hpp"

namespace finale::testing {
namespace {

// Plays the finale from key scripts and checks what it leaves behind: the cells and colours of the
// screen, the tones, the virtual clock and the way it ended. The fixture puts a good maze file in
// a fresh folder for each test, and a test that needs another file overwrites or removes it before
// RunFinale. A script that runs out stops the program where it is, so a test can look at the maze,
// a message box or the siren midway. Expected texts hold the raw screen bytes, and rows and
// columns count from 1.
const std::string kWalls(80, '\xB2');
const std::string kBlankRow(80, ' ');
constexpr char kOutOfTime[] = "  *-*-*-*-*-*-*-*-*-* ! OUT OF TIME ! *-*-*-*-*-*-*-*-*-*";
constexpr char kOutOfTimeKey[] = "     *-*-*-*-*-*-*-* ! PRESS ANY KEY ! *-*-*-*-*-*-*-*";
constexpr char kYouDidIt[] = "  *-*-*-*-*-*-*-*-*-* ! YOU DID IT ! *-*-*-*-*-*-*-*-*-*";
constexpr char kWinKey[] = "*-*-*-*-*-*-* ! PRESS ANY KEY ! *-*-*-*-*-*-* ";

// A corridor along row 2 from the start to the exit, which is a wall from there; the way to the
// cell beside it, (2, 79), goes round below through (3, 77) to (3, 79).
std::vector<std::string> Corridor() {
  // The vector counts from 0 and the screen from 1, so rows[1] is screen row 2, with floor in
  // columns 2 to 79, and rows[2] has floor in columns 77 to 79.
  std::vector<std::string> rows(kMazeRows, std::string(80, '#'));
  rows[1] = "#" + std::string(78, '.') + "#";
  rows[2] = std::string(76, '#') + "..." + "#";
  return rows;
}

// From the start to (2, 79), the cell beside the exit: 79 moves.
const std::string kToExit = Repeat("RIGHT", 75) + "DOWN RIGHT RIGHT UP ";

struct Finale : ::testing::Test {
  Folder folder;
  void SetUp() override { folder.Write("ZARPELO.DAT", MazeFile(Corridor())); }
};

// The number brings a leading space for its sign and a space after it, so the text is eight
// characters longer than its digits: 11 for 218, 9 for 1. Callers read just that many cells from
// column 30.
std::string Budget(int moves_left) {
  return "TIME:  " + std::to_string(moves_left) + " ";
}

// Looks at the whole screen, not only the maze, so that a figure left behind on an old cell counts
// as a second one.
int Figures(const Outcome& o) {
  int n = 0;
  for (int r = 1; r <= common::kRows; ++r) {
    for (int c = 1; c <= common::kColumns; ++c) n += o.Char(r, c) == 5;
  }
  return n;
}

// The win screen's second line takes the first random number of a freshly started program.
int FirstRandomColour() {
  // A console of its own starts the same random sequence as the one in RunFinale. This matches the
  // win screen only while the finale draws no random number before it; an earlier draw there would
  // shift the sequence. Rounding ten times a fraction gives 0 to 10, both ends included.
  std::ostringstream log;
  common::HeadlessBackend backend({}, {}, log);
  common::Console console(backend, {".", false});
  return static_cast<int>(std::lrint(console.RandomNumber() * 10));
}

TEST_F(Finale, StartDrawsMazeExitFigureAndBudget) {
  const Outcome o = RunFinale(folder, "");
  EXPECT_EQ(o.events, std::vector<std::string>{"input exhausted"});
  EXPECT_EQ(o.Text(1), kWalls);
  EXPECT_EQ(o.Colour(1, 1), 10);
  // Columns 3 to 77 are the bare floor between the figure at 2 and the exit at 78.
  EXPECT_EQ(o.Text(2, 3, 75), std::string(75, ' '));
  EXPECT_EQ(o.Char(2, 1), 0xB2);
  EXPECT_EQ(o.Char(2, 80), 0xB2);
  EXPECT_EQ(o.Char(2, 2), 5);
  EXPECT_EQ(o.Colour(2, 2), 12);
  EXPECT_EQ(o.Char(2, 78), 'Z');
  EXPECT_EQ(o.Colour(2, 78), 7);
  EXPECT_EQ(o.Text(20), kWalls);
  EXPECT_EQ(o.Text(23, 30, 11), "TIME:  218 ");
  EXPECT_EQ(o.Colour(23, 30), 12);
  for (int row : {21, 22, 24, 25}) EXPECT_EQ(o.Text(row), kBlankRow) << row;
}

TEST_F(Finale, MazeRowsDropOtherCharactersAndDrawOverTheWaitingMessage) {
  // Only wall and floor codes become cells, and the cells close up to the left. Row 1 yields five,
  // so the waiting message shows again from its sixth letter; row 4 yields 5 + 72 = 77 and leaves
  // three blanks at the right.
  auto rows = Corridor();
  rows[0] = "#.#AB##";                          // five cells
  rows[3] = "#XYZ.#.#" + std::string(72, '#');  // 77 cells, moved left
  rows[19] = std::string(80, '#') + "#####";    // only 80 cells count
  folder.Write("ZARPELO.DAT", MazeFile(rows));
  const Outcome o = RunFinale(folder, "");
  // The literal is split before the E, which would otherwise be read as another hex digit of the
  // escape.
  EXPECT_EQ(o.Text(1, 1, 15),
            "\xB2 \xB2\xB2\xB2"
            "E WAIT... ");
  EXPECT_EQ(o.Colour(1, 6), 7);
  EXPECT_EQ(o.Text(4), "\xB2 \xB2 \xB2" + std::string(72, '\xB2') + "   ");
  EXPECT_EQ(o.Text(20), kWalls);
  EXPECT_EQ(o.Text(21), kBlankRow);
}

TEST_F(Finale, FieldsMayEndWithCommasInsteadOfLineEnds) {
  const Outcome by_lines = RunFinale(folder, "");
  // The same 22 fields, code, 20 rows and trailer, go into a single record, so commas stand where
  // the other file has line ends.
  std::vector<common::Field> fields{BuildExpectedFileCode()};
  for (const auto& row : Corridor()) fields.emplace_back(Cells(row));
  fields.emplace_back(BuildTrailer());
  folder.Write("ZARPELO.DAT", common::EncodeRecord(fields));
  const Outcome one_record = RunFinale(folder, "");
  EXPECT_EQ(one_record.events, by_lines.events);
  for (int r = 1; r <= common::kRows; ++r) EXPECT_EQ(one_record.Text(r), by_lines.Text(r)) << r;
}

// The state expected after the keys: moves left, number of bump tones, and the cell where the
// figure stands.
struct KeyCase {
  std::string keys;
  int budget;
  int bumps;
  int row;
  int column;
};

TEST_F(Finale, StepsAndBumpsCostAMoveOtherKeysNothing) {
  // Each budget is 218 less the steps and bumps together. In the last case 75 steps right, one
  // down and one right reach (3, 78), and the bump up against the exit is the 78th move, leaving
  // 140.
  const KeyCase cases[] = {
      {"RIGHT", 217, 0, 2, 3},
      {"\"6\"", 217, 0, 2, 3},
      {"RIGHT LEFT", 216, 0, 2, 2},
      {"RIGHT \"4\"", 216, 0, 2, 2},
      {"RIGHT RIGHT RIGHT", 215, 0, 2, 5},
      {"UP", 217, 1, 2, 2},
      {"\"8\"", 217, 1, 2, 2},
      {"LEFT", 217, 1, 2, 2},
      {"DOWN \"2\"", 216, 2, 2, 2},
      {"\"x\" \"5\" \" \" \"Z\" ESC ENTER TAB F1 KEY:0 KEY:224", 218, 0, 2, 2},
      // The exit is a wall from the left and from below.
      {Repeat("RIGHT", 75) + "RIGHT", 142, 1, 2, 77},
      {Repeat("RIGHT", 75) + "DOWN RIGHT UP", 140, 1, 3, 78},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Outcome o = RunFinale(folder, c.keys);
    EXPECT_EQ(o.Text(23, 30, 6 + std::to_string(c.budget).size() + 2), Budget(c.budget));
    // Compares the full list, so a tone on a plain step or on an ignored key fails too.
    EXPECT_EQ(o.Tones(), std::vector<std::string>(c.bumps, "tone 37 1"));
    EXPECT_EQ(o.Char(c.row, c.column), 5);
    EXPECT_EQ(Figures(o), 1);
    EXPECT_EQ(o.Char(2, 78), 'Z');
    EXPECT_EQ(o.events.back(), "input exhausted");
  }
}

TEST_F(Finale, StepsPastTheScreenEdgeAreBumps) {
  auto rows = Corridor();
  // Opens (1, 2) above the start and (2, 1) to its left. The first step of each case then succeeds
  // and the second meets the screen's edge instead of a wall.
  rows[0][1] = '.';
  rows[1][0] = '.';
  folder.Write("ZARPELO.DAT", MazeFile(rows));
  const KeyCase cases[] = {
      {"LEFT LEFT", 216, 1, 2, 1},
      {"UP UP", 216, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Outcome o = RunFinale(folder, c.keys);
    EXPECT_EQ(o.events, (std::vector<std::string>{"tone 37 1", "input exhausted"}));
    EXPECT_EQ(o.Text(23, 30, 11), Budget(c.budget));
    EXPECT_EQ(o.Char(c.row, c.column), 5);
  }
}

TEST_F(Finale, OutOfTimeAsSoonAsTheBudgetShowsZero) {
  // UP from the start always hits the wall of row 1, so every press costs a move and sounds one
  // tone without moving the figure.
  const Outcome one_left = RunFinale(folder, Repeat("UP", 217));
  EXPECT_EQ(one_left.Text(23, 30, 9), "TIME:  1 ");
  EXPECT_EQ(one_left.Tones().size(), 217u);
  // This cell would be inside the box, so a wall here means that the box has not been drawn.
  EXPECT_EQ(one_left.Char(6, 11), 0xB2);

  const Outcome o = RunFinale(folder, Repeat("UP", 218));
  EXPECT_EQ(o.Tones().size(), 218u);
  EXPECT_EQ(o.events.back(), "input exhausted");  // waiting for the key of the box
  EXPECT_EQ(o.Text(23, 30, 9), "TIME:  0 ");
  EXPECT_EQ(o.Text(5, 10, 60), "\xC9" + std::string(58, '\xCD') + "\xBB");
  EXPECT_EQ(o.Text(6, 10, 60), "\xBA" + std::string(kOutOfTime) + " \xBA");
  EXPECT_EQ(o.Text(7, 10, 60), "\xBA" + std::string(kOutOfTimeKey) + "    \xBA");
  EXPECT_EQ(o.Text(8, 10, 60), "\xC8" + std::string(58, '\xCD') + "\xBC");
  EXPECT_EQ(o.Colour(5, 10), 12);
  EXPECT_EQ(o.Colour(6, 13), 26);
  EXPECT_EQ(o.Colour(7, 16), 12);
  EXPECT_EQ(o.Char(4, 10), 0xB2);

  // The next key, whatever it is, goes to the box and ends the program.
  for (const std::string key : {"\"x\"", "RIGHT"}) {
    // RIGHT would be a legal step from the start, but the box takes it as its key; the count of
    // tones stays at 218.
    const Outcome ended = RunFinale(folder, Repeat("UP", 218) + key);
    EXPECT_TRUE(ended.Ended()) << key;
    EXPECT_EQ(ended.Tones().size(), 218u) << key;
  }
}

TEST_F(Finale, OnlyAStepLeftFromBesideTheExitWinsAndItCostsNothing) {
  // With one move left the winning step still wins.
  for (const std::string step : {"LEFT", "\"4\""}) {
    // The way takes 79 moves and the bumps 138, which leaves 218 - 217 = 1. With no idle polls
    // allowed, the run stops at the first poll of the siren, after a single tone.
    const Outcome o = RunFinale(folder, kToExit + Repeat("UP", 138) + step, 0);
    SCOPED_TRACE(step);
    EXPECT_EQ(o.Text(23, 30, 9), "TIME:  1 ");
    EXPECT_EQ(o.Text(5, 10, 60), "\xC9" + std::string(58, '\xCD') + "\xBB");
    EXPECT_EQ(o.Text(6, 10, 60), "\xBA" + std::string(kYouDidIt) + "  \xBA");
    EXPECT_EQ(o.Text(7, 11, 52), std::string(6, ' ') + kWinKey);
    EXPECT_EQ(o.Colour(5, 10), 12);
    EXPECT_EQ(o.Colour(6, 13), 26);
    EXPECT_EQ(o.Colour(7, 17), FirstRandomColour());
    // The siren has begun and waits for a key.
    EXPECT_EQ(o.Tones().size(), 138u + 1);
    EXPECT_EQ(o.events.back(), "input exhausted");
  }
}

TEST_F(Finale, WinScreenColourIsTheSameOnEveryRun) {
  const int colour = FirstRandomColour();
  EXPECT_GE(colour, 0);
  EXPECT_LE(colour, 10);
  for (int run = 0; run < 2; ++run) {
    // A generator seeded from the clock or carried over between runs would give differing colours
    // here.
    EXPECT_EQ(RunFinale(folder, kToExit + "LEFT", 0).Colour(7, 17), colour);
  }
}

TEST_F(Finale, SirenSweepsUpFrom500AndStartsAgain) {
  // The siren polls for a key as it sounds, so 40 quiet polls let it run past its first sweep.
  const Outcome o = RunFinale(folder, kToExit + "LEFT", 40);
  const auto tones = o.Tones();
  ASSERT_GE(tones.size(), 20u);
  // Up in steps of 30 Hz while below the ceiling, which rises by 1 Hz a tone from 1000 Hz.
  for (int k = 0; k < 18; ++k) EXPECT_EQ(tones[k], "tone " + std::to_string(500 + 30 * k) + " .1");
  EXPECT_EQ(tones[18], "tone 500 .1");
  EXPECT_EQ(tones[19], "tone 530 .1");
}

TEST_F(Finale, AnyKeyEndsTheSirenAndTheWipeBlanksTheScreen) {
  const int colour = FirstRandomColour();
  for (const std::string key : {"\"x\"", "UP", "F1", "KEY:0"}) {
    SCOPED_TRACE(key);
    const Outcome o = RunFinale(folder, kToExit + "LEFT " + key);
    // The way to the exit has no bumps, so the one tone is the siren's, and the key stops it
    // before a second.
    EXPECT_EQ(o.Tones(), std::vector<std::string>{"tone 500 .1"});
    EXPECT_TRUE(o.Ended());
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(o.Text(r), kBlankRow) << r;
    // Blanked in the colour the win screen left; the program ends in 7 on 0.
    EXPECT_EQ(o.Colour(12, 40), colour);
    EXPECT_EQ(o.screen.fg(), 7);
    EXPECT_EQ(o.screen.bg(), 0);
  }
}

TEST_F(Finale, WipeAfterOutOfTimeBlanksRowsOneToTwentyThree) {
  const Outcome o = RunFinale(folder, Repeat("UP", 218) + "\"x\"");
  ASSERT_TRUE(o.Ended());
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(o.Text(r), kBlankRow) << r;
  // Corners, cells near the middle and one inside the box, whose blinking colour 26 must give way
  // to 12 as well.
  for (const auto& [row, column] : {std::pair{1, 1}, {12, 37}, {12, 44}, {23, 80}, {6, 30}}) {
    EXPECT_EQ(o.Colour(row, column), 12) << row << "," << column;
  }
  EXPECT_EQ(o.screen.fg(), 7);
  EXPECT_EQ(o.screen.bg(), 0);
}

// Each of the wipe's 11 passes ends with an empty count of 100 steps, 20 ms; from the key to the
// end of the program nothing else takes time.
TEST_F(Finale, WipeTakesTwentyMillisecondsAPass) {
  const std::string to_key_wait = Repeat("UP", 218);
  const Outcome waiting = RunFinale(folder, to_key_wait);
  const Outcome wiped = RunFinale(folder, to_key_wait + "\"x\"");
  ASSERT_EQ(waiting.events.back(), "input exhausted");
  ASSERT_TRUE(wiped.Ended());
  // Both runs are the same up to the wait for the key, which takes no time itself, so the
  // difference is the wipe alone: 220 ms.
  EXPECT_EQ(wiped.end_micros - waiting.end_micros, 11 * 20'000);
}

TEST_F(Finale, WrongFileCodeOrTrailerShowsTheGermanScreen) {
  const std::string code = BuildExpectedFileCode();
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string trailer = BuildTrailer();
  // Covers a change of case, a field too long, too short or empty, and a trailer of the right
  // length with one wrong character. Either field alone is enough for the refusal, and so are both
  // together.
  const std::pair<std::string, std::string> cases[] = {
      {lower, trailer},
      {code + code[0], trailer},
      {code.substr(0, code.size() / 2), trailer},
      {"", trailer},
      {code, trailer.substr(1)},
      {code, trailer + kTrailerChar},
      {code, trailer.substr(1) + "*"},
      {lower, "*"},
  };
  for (const auto& [file_code, file_trailer] : cases) {
    SCOPED_TRACE(file_code + " / " + file_trailer);
    folder.Write("ZARPELO.DAT", MazeFile(Corridor(), file_code, file_trailer));
    const Outcome o = RunFinale(folder, "\"x\" RIGHT");
    // The first key ends the program, so RIGHT is left unread and no move or tone follows.
    EXPECT_EQ(o.events, std::vector<std::string>{"end"});
    EXPECT_EQ(o.Text(1, 1, 19), "FALSCHER DATEICODE ");
    EXPECT_EQ(o.Text(2, 1, 37),
              "BITTE EINE TASTE ZUM BEENDEN DR\x9A"
              "CKEN ");
    for (int r = 3; r <= common::kRows; ++r) EXPECT_EQ(o.Text(r), kBlankRow) << r;
    EXPECT_EQ(o.screen.fg(), 7);
  }
  // It waits for that key.
  EXPECT_EQ(RunFinale(folder, "").events, std::vector<std::string>{"input exhausted"});
}

TEST_F(Finale, MissingOrEmptyProgramFileEndsAtOnce) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "missing");
    if (empty) {
      folder.Write("ZARPELO.TRF", "");
    } else {
      folder.Remove("ZARPELO.TRF");
    }
    const Outcome o = RunFinale(folder, "RIGHT");
    EXPECT_EQ(o.events, std::vector<std::string>{"end"});
    EXPECT_EQ(o.Text(1), kBlankRow);
    // Holds for both cases: an empty file is deleted, and a missing one is not left behind as a
    // new empty file.
    EXPECT_FALSE(folder.Has("ZARPELO.TRF"));
  }
}

TEST_F(Finale, MissingOrShortMazeFileIsARunTimeError) {
  const std::string whole = MazeFile(Corridor());
  // The search runs backwards from inside the trailer, past its closing quote, and so finds the
  // opening one; the cut leaves the code and all 20 rows whole.
  const std::string without_trailer = whole.substr(0, whole.rfind('"', whole.size() - 4));
  // No value means no file at all, while an empty string means a file of no bytes; the two give
  // different errors. In the last case the byte 1A marks the end of the file, so the fields after
  // it are not read although they are there.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "error File not found: ZARPELO.DAT"},
      {"", "error Input past end of file"},
      {without_trailer, "error Input past end of file"},
      {whole.substr(0, 200) + "\x1a" + whole.substr(200), "error Input past end of file"},
  };
  for (const auto& [bytes, error] : cases) {
    SCOPED_TRACE(error);
    if (bytes) {
      folder.Write("ZARPELO.DAT", *bytes);
    } else {
      folder.Remove("ZARPELO.DAT");
    }
    const Outcome o = RunFinale(folder, "RIGHT");
    EXPECT_EQ(o.events, std::vector<std::string>{error});
    EXPECT_EQ(o.exit, common::ProgramExit::Kind::kError);
    // The waiting message is still whole even when only the trailer is lacking: no row is drawn
    // until the file has been read to its end.
    EXPECT_EQ(o.Text(1, 1, 15), "PLEASE WAIT... ");
  }
}

}  // namespace
}  // namespace finale::testing
