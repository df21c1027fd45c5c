// Registering a name into the first free slot, and the refusals of the name prompt.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/backends/headless.hpp"
#include "common/program_exit.hpp"
#include "slots/slot_manager.hpp"
#include "tests/slots/merivalt_harness.hpp"
#include "tests/slots/screens.hpp"

namespace slots_test {
namespace {

// From slot A in row 5 the bar goes down through 10 and 15 to 18, the register row. The trailing
// blank lets further keys be appended directly.
constexpr char kToRegister[] = "DOWN DOWN DOWN ENTER ";
const std::string kPromptLine = "ENTER NAME? ";

TEST(Registration, PromptsInsideTheClearedFrameAndReturnsToTheMenu) {
  SlotFolder folder("ALICE", "", "CAROL");
  const RunResult run = folder.Run(std::string(kToRegister) + "\"BOB\" SNAP ENTER");
  // One frame is from SNAP while the name stands at the prompt, the other is the final screen.
  ASSERT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(run.frames[0].rows, kRegistrationScreen);
  EXPECT_EQ(folder.Read("GAMEB.SVN"), TextRecordOf("BOB"));
  // The menu again, read from the files, with the bar back on slot A and its tone.
  for (int row = 1; row <= 25; ++row) {
    // Row 10 holds slot B, which is free in kMenuScreen but now shows the new name, so it is
    // checked separately below.
    if (row != 10) {
      EXPECT_EQ(run.last().rows[row - 1], kMenuScreen[row - 1]) << row;
    }
  }
  // The 37 columns run from 4 to 40: 16 blanks put BOB at column 20, and 17 more lead to the dash
  // at column 40.
  EXPECT_EQ(run.last().At(10, 4, 37), std::string(16, ' ') + "BOB" + std::string(17, ' ') + "-");
  // One tone for the first draw, three for the DOWN keys and one for the bar drawn again after
  // registering.
  EXPECT_EQ(run.CountEvent("tone 1000 1"), 5);
  EXPECT_EQ(run.events.back(), "input exhausted");
}

TEST(Registration, AcceptedNamesAreStoredAndShownUnchanged) {
  // The key script gives glyphs in UTF-8; the name is stored in code page 437.
  const std::string typed_uber =
      "\xC3\xBC"
      "ber";
  // The literal is split because a hex escape takes in all hex digits that follow, and the b of
  // "ber" is one.
  const std::string stored_uber =
      "\x81"
      "ber";
  // These cover the longest accepted length of eight, a single letter, a comma with outer blanks
  // that must survive, and a glyph outside ASCII.
  const std::string names[] = {"ABCDEFGH", "X", " A,B  ", typed_uber};
  for (const std::string& typed : names) {
    SCOPED_TRACE(typed);
    SlotFolder folder("ALICE", "", "CAROL");
    const RunResult run = folder.Run(std::string(kToRegister) + "\"" + typed + "\" ENTER");
    const std::string name = typed == typed_uber ? stored_uber : typed;
    EXPECT_EQ(folder.Read("GAMEB.SVN"), TextRecordOf(name));
    // The name is padded by its code page 437 length, one byte per column. Even an eight-letter
    // name leaves one blank, which shows that nothing trails it.
    EXPECT_EQ(run.last().At(10, 20, 9), name + std::string(9 - name.size(), ' '));
    EXPECT_EQ(folder.Read("GAMEA.SVN"), TextRecordOf("ALICE"));
    EXPECT_EQ(folder.Read("GAMEC.SVN"), TextRecordOf("CAROL"));
  }
}

TEST(Registration, RefusedNamesClearThePromptAndAskAgain) {
  // Refused are nine characters, a quotation mark (key 34) inside a name or alone, and a text far
  // over the limit.
  const std::string refused[] = {"\"ABCDEFGHI\"", "\"AB\" KEY:34 \"C\"", "KEY:34",
                                 "\"" + std::string(30, 'N') + "\""};
  for (const std::string& typed : refused) {
    SCOPED_TRACE(typed);
    SlotFolder folder("ALICE", "", "CAROL");
    const auto before = folder.Snapshot();
    const RunResult run = folder.Run(kToRegister + typed + " ENTER SNAP \"BO\"");
    // The 12 characters of the prompt and 31 blanks cover columns 30 to 72. Thirty typed letters
    // would end at column 71, so leftovers of the longest case would show up here.
    EXPECT_EQ(run.frames[0].At(8, 30, 43), kPromptLine + std::string(31, ' '));
    EXPECT_EQ(run.last().At(8, 30, 43), kPromptLine + "BO" + std::string(29, ' '));
    EXPECT_EQ(run.events.back(), "input exhausted");
    EXPECT_EQ(folder.Snapshot(), before);
  }
}

// Milliseconds since midnight of a frame's "HH:MM:SS.mmm".
long StampMs(const std::string& stamp) {
  // "00:01:02.003" gives ((0 * 60 + 1) * 60 + 2) * 1000 + 3 = 62003. Differences are only
  // meaningful between stamps of the same day.
  return ((std::stol(stamp.substr(0, 2)) * 60 + std::stol(stamp.substr(3, 2))) * 60 +
          std::stol(stamp.substr(6, 2))) *
             1000 +
         std::stol(stamp.substr(9, 3));
}

// The prompt comes back after an empty count of 200 steps: 40 ms, at the pace that makes the
// closing wipe's count of 100 steps 20 ms. Nothing else between the two frames takes time.
TEST(Registration, RefusedNameWaitsFortyMillisecondsBeforeAskingAgain) {
  SlotFolder folder("ALICE", "", "CAROL");
  const RunResult run = folder.Run(std::string(kToRegister) + "\"ABCDEFGHI\" SNAP ENTER SNAP");
  // The first frame is taken before ENTER refuses the name, the second once the prompt is back,
  // and the third is the final screen.
  ASSERT_EQ(run.frames.size(), 3u);
  EXPECT_EQ(run.frames[1].At(8, 30, 12), kPromptLine);
  EXPECT_EQ(StampMs(run.frames[1].stamp) - StampMs(run.frames[0].stamp), 40);
}

TEST(Registration, NineCharactersRefusedThenEightAccepted) {
  SlotFolder folder("", "BOB", "");
  folder.Run(std::string(kToRegister) + "\"ABCDEFGHI\" ENTER \"ABCDEFGH\" ENTER");
  // An exact match also shows that none of the nine refused letters were carried over into the
  // second answer.
  EXPECT_EQ(folder.Read("GAMEA.SVN"), TextRecordOf("ABCDEFGH"));
}

TEST(Registration, EmptyAnswerLeavesTheSlotFree) {
  SlotFolder folder("ALICE", "", "CAROL");
  // After the empty answer the bar is back on slot A, so DOWN ENTER chooses slot B, and the
  // message proves that it still counts as free.
  const RunResult run = folder.Run(std::string(kToRegister) + "ENTER DOWN ENTER");
  EXPECT_EQ(folder.Read("GAMEB.SVN"), "\"\"\r\n");
  EXPECT_EQ(run.last().At(21, 20, 22), "THERE IS NO GAME SAVED");
  EXPECT_EQ(run.last().At(10, 20, 9), std::string(9, ' '));
}

TEST(Registration, FillsTheFirstFreeSlotAndLeavesSavedGamesAlone) {
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    const char* keys;  // to the register row, down or up
    const char* filled;
  };
  // Three steps reach row 18 either way: down by 10, 15, 18 or up by 20, 19, 18. The second case
  // has two free slots around a taken one, and the earlier must win.
  const Case cases[] = {
      {"", "", "", "DOWN DOWN DOWN ENTER", "GAMEA.SVN"},
      {"", "BOB", "", "UP UP UP ENTER", "GAMEA.SVN"},
      {"ALICE", "", "", "DOWN DOWN DOWN ENTER", "GAMEB.SVN"},
      {"ALICE", "BOB", "", "UP UP UP ENTER", "GAMEC.SVN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filled);
    SlotFolder folder(c.a, c.b, c.c);
    for (const char* save : {"GAMEA.SAV", "GAMEB.SAV", "GAMEC.SAV"}) {
      folder.Write(save, "\"\x05\"\r\n0,1,0\r\n");
    }
    auto expected = folder.Snapshot();
    // Only the filled slot's bytes change and no name does, so the list stays sorted. Comparing it
    // whole also catches a file that was added, removed or altered elsewhere.
    for (auto& [name, bytes] : expected) {
      if (name == c.filled) bytes = TextRecordOf("DORA");
    }
    folder.Run(std::string(c.keys) + " \"DORA\" ENTER");
    EXPECT_EQ(folder.Snapshot(), expected);
  }
}

// The menu never enters registration with every slot taken, so the internal-error screen is
// reached by calling the routine with such a state.
TEST(Registration, NoFreeSlotShowsTheProgramErrorScreenAndEndsAfterAKey) {
  for (const bool key_pressed : {false, true}) {
    SCOPED_TRACE(key_pressed);
    SlotFolder folder("ALICE", "BOB", "CAROL");
    const auto before = folder.Snapshot();
    std::string error;
    // DORA and ENTER answer the name prompt; the extra "k" is the key that dismisses the error
    // screen. Without it the script runs dry while the screen waits.
    auto script =
        common::ParseKeyScript(key_pressed ? "\"DORA\" ENTER \"k\"" : "\"DORA\" ENTER", &error);
    ASSERT_TRUE(script) << error;
    std::ostringstream out;
    common::HeadlessBackend backend(*script, {}, out);
    common::Console console(backend, {folder.path(), false});
    console.SetColour(10, 0);
    slots::SlotManager manager(console);
    // Calling the routine directly skips the menu's reading of the name files, so the names are
    // set here to match the folder.
    manager.PlayerNameA = "ALICE";
    manager.PlayerNameB = "BOB";
    manager.PlayerNameC = "CAROL";
    // RegisterName is expected to leave by throwing ProgramExit, so the line after the call is
    // reached only if it wrongly returns.
    try {
      manager.RegisterName();
      ADD_FAILURE() << "RegisterName returned";
    } catch (const common::ProgramExit& exit) {
      EXPECT_EQ(exit.kind, key_pressed ? common::ProgramExit::Kind::kEnd
                                       : common::ProgramExit::Kind::kInputExhausted);
    }
    const common::CharacterScreen& screen = console.screen();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        std::uint8_t expected = ' ';
        // The 14 letters fill columns 30 to 43, and the 22 characters of the next text fill
        // columns 1 to 22 of row 9. All other cells must be blank.
        if (row == 8 && column >= 30 && column < 44) expected = "PROGRAMMFEHLER"[column - 30];
        if (row == 9 && column < 23) expected = "ENDE DURCH TASTENDRUCK"[column - 1];
        const common::Cell cell = screen.At(row, column);
        ASSERT_EQ(cell.ch, expected) << row << "," << column;
        // The colour is checked only under visible letters; 30 is blinking 14, as for the menu's
        // messages.
        if (expected != ' ') {
          ASSERT_EQ(cell.fg, 30) << row << "," << column;
        }
      }
    }
    EXPECT_EQ(folder.Snapshot(), before);
  }
}

}  // namespace
}  // namespace slots_test
