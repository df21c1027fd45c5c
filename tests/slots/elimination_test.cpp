// Elimination mode: its bar, emptying slots and their saved games, and the way back.
#include <gtest/gtest.h>

#include "tests/slots/merivalt_harness.hpp"
#include "tests/slots/screens.hpp"

namespace slots_test {
namespace {

constexpr char kToElimination[] = "UP UP ENTER ";
const std::string kTone = "tone 1000 1";
const std::string kEmptied = "\"\"\r\n";
const std::string kSavedGame = "\"\x05\"\r\n0,0,1\r\n";

TEST(Elimination, EntryRedrawsTitleAndOptions) {
  SlotFolder folder("ALICE", "", "CAROL");
  const RunResult run = folder.Run(kToElimination);
  EXPECT_EQ(run.last().rows, kEliminationScreen);
  // Entering draws the bar without a tone: only the menu's three bar draws sounded.
  EXPECT_EQ(run.events, (std::vector<std::string>{kTone, kTone, kTone, "input exhausted"}));
}

TEST(Elimination, BarCyclesOverTheSlotsAndEliminationEnd) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {{"DOWN", "DOWN", "DOWN", "DOWN"}, {10, 15, 18, 5}},
      {{"UP", "UP", "UP", "UP"}, {18, 15, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    SlotFolder folder("ALICE", "BOB", "CAROL");
    const RunResult run = folder.Run(kToElimination + SnapAfterEach(c.keys));
    ASSERT_EQ(run.frames.size(), c.rows.size() + 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(run.frames[i].BarRows(), std::vector<int>{c.rows[i]}) << "after key " << i + 1;
    }
    // One tone per key of the mode, after the three of the menu.
    EXPECT_EQ(run.CountEvent(kTone), 3 + static_cast<int>(c.rows.size()));
  }
}

TEST(Elimination, EmptiesOneSlotAndLeavesTheOthersByteForByte) {
  SlotFolder folder("ALICE", "BOB", "CAROL");
  for (const char* save : {"GAMEA.SAV", "GAMEB.SAV", "GAMEC.SAV"}) folder.Write(save, kSavedGame);
  auto expected = folder.Snapshot();
  for (auto& [name, bytes] : expected) {
    if (name == "GAMEB.SVN" || name == "GAMEB.SAV") bytes = kEmptied;
  }
  const RunResult run = folder.Run(kToElimination + std::string("DOWN ENTER SNAP UP UP ENTER"));
  EXPECT_EQ(folder.Snapshot(), expected);

  const Frame& emptied = run.frames[0];
  EXPECT_EQ(emptied.At(10, 10, 32), std::string(kBar) + std::string(28, ' ') + "--");
  EXPECT_EQ(emptied.BarRows(), std::vector<int>{10});  // the bar stays on the emptied slot
  EXPECT_EQ(emptied.At(5, 20, 5), "ALICE");
  EXPECT_EQ(emptied.At(15, 20, 5), "CAROL");
  EXPECT_EQ(run.events, (std::vector<std::string>{kTone, kTone, kTone, kTone, kTone, "tone 37 1",
                                                  kTone, kTone, kTone, kTone, "input exhausted"}));
  // ELIMINATION END: the menu read again from the files, bar on slot A.
  EXPECT_EQ(run.last().rows, kMenuScreen);
}

TEST(Elimination, EnterOnAFreeSlotShowsTheMessageAndEmptiesNothing) {
  SlotFolder folder("ALICE", "", "CAROL");
  folder.Write("GAMEB.SAV", kSavedGame);
  const auto before = folder.Snapshot();
  const RunResult run = folder.Run(kToElimination + std::string("DOWN ENTER SNAP \"x\" SNAP UP"));
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(run.frames[i].At(21, 20, 22), "THERE IS NO GAME SAVED");
    EXPECT_EQ(run.frames[i].ColourAt(21, 20), kMessageColour);
    EXPECT_EQ(run.frames[i].BarRows(), std::vector<int>{10});
  }
  EXPECT_EQ(run.last().At(21, 20, 41), std::string(41, ' '));
  EXPECT_EQ(run.CountEvent("tone 37 1"), 0);
  EXPECT_EQ(folder.Snapshot(), before);
}

TEST(Elimination, EmptyingEverySlotCreatesMissingSavedGamesAndEndsElimination) {
  SlotFolder folder("ALICE", "BOB", "CAROL");
  folder.Write("GAMEA.SAV", kSavedGame);
  const RunResult run = folder.Run(
      kToElimination + std::string("ENTER DOWN ENTER DOWN ENTER SNAP DOWN ENTER UP UP ENTER"));
  for (const char* file :
       {"GAMEA.SVN", "GAMEB.SVN", "GAMEC.SVN", "GAMEA.SAV", "GAMEB.SAV", "GAMEC.SAV"}) {
    EXPECT_EQ(folder.Read(file), kEmptied) << file;
  }
  EXPECT_EQ(run.CountEvent("tone 37 1"), 3);
  // Each name was wiped with its slot's run of blanks, in the menu's colour.
  const Frame& emptied = run.frames[0];
  EXPECT_EQ(emptied.colours[4].substr(19, 10), "aaaaaaaaae");
  EXPECT_EQ(emptied.colours[9].substr(19, 12), "aaaaaaaaaaae");
  EXPECT_EQ(emptied.colours[14].substr(19, 12), "aaaaaaaaaaae");
  // Back in the menu every slot is free, so elimination is refused.
  EXPECT_EQ(run.last().At(21, 20, 31), "YOU DON'T NEED ELIMINATION MODE");
  for (int row : {5, 10, 15}) EXPECT_EQ(run.last().At(row, 20, 9), std::string(9, ' '));
}

}  // namespace
}  // namespace slots_test
