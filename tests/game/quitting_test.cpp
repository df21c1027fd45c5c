// The ways out: quit without saving, save and quit, game over.
#include <filesystem>
#include <map>

#include "tests/game/commands_fixture.hpp"

namespace game_test {
namespace {

using game::GameState;

// Plays scripted keys through whole runs and judges each ending by the captured frames, the event
// list and the bytes left in the folder. The first three tests start from Slot() and play
// kTakeKey, which raises KS from 1 to 2, so a written state can be told from the untouched slot. A
// run that the program itself finishes has "end" as its last event; one whose script runs out has
// "input exhausted".
const std::string kQuit = "QUIT WITHOUT SAVE - OK ?";
const std::string kSaveAndQuit = "SAVE GAME AND QUIT GAME - OK ?";

// Every file of the folder and its bytes.
std::map<std::string, std::string> Files(const Folder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    // Keyed by file name, so comparing two maps catches added and removed files as well as changed
    // bytes.
    files[entry.path().filename().string()] = folder.ReadFile(entry.path().filename().string());
  }
  return files;
}

// A game in room 20 with the key to take, so that play changes the state.
GameState Slot() {
  GameState s = InRoom(20);
  s.KS = 1;
  // Neither build gives a new game a DND of 6, so a save that lost the restored value would
  // differ.
  s.DND = 6;
  return s;
}

const std::string kTakeKey = Typed("GET KEY") + "\" \" ";

struct QuestionCase {
  const char* name;
  std::string opening;  // the key that asks
  std::string question;
};
const QuestionCase kQuestions[] = {
    {"quit", "ESC", kQuit},
    {"save and quit", "F1", kSaveAndQuit},
};

TEST(Quitting, OtherKeysAskAgainAndEscGoesBackToPlay) {
  for (const QuestionCase& q : kQuestions) {
    for (const char* other : {"\"x\"", "\"y\"", "\" \"", "F1", "TAB", "UP", "BS", "KEY:226"}) {
      SCOPED_TRACE(std::string(q.name) + " / " + other);
      Folder folder;
      folder.SaveGame(Slot());
      const std::string before = SavedForm(Slot());
      // The four SNAPs catch the question, the screen after the other key, play after ESC and play
      // after one more step; the closing screen is the fifth frame.
      const auto run =
          RunGame(folder, kTakeKey + q.opening + " SNAP " + other + " SNAP ESC SNAP \"6\" SNAP");
      ASSERT_EQ(run.frames.size(), 5u);
      for (const Frame* asked : {&run.frames[0], &run.frames[1]}) {
        // The quit question has 24 characters and gets 9 blanks, the save question 30 and gets 3.
        // F1 pressed at the quit question must therefore not switch to the other one.
        EXPECT_EQ(asked->Text(18, 32, 33), q.question + Blanks(33 - int(q.question.size())));
        EXPECT_EQ(asked->Colour(18, 32), 20);
      }
      const Frame& back = run.frames[2];
      // Columns 31 and 80 hold the border, so the 48 blanks between them show that the question
      // was wiped without damaging it.
      EXPECT_EQ(back.Text(18, 31, 50), "\xBA" + Blanks(48) + "\xBA");
      EXPECT_EQ(back.Char(10, 20), 5);
      EXPECT_EQ(back.Text(7, 40, 18), "KEYS         x  2 ");
      // Play goes on, and nothing was written.
      EXPECT_EQ(run.frames[3].Char(10, 21), 5);
      EXPECT_EQ(run.events, std::vector<std::string>(
                                {"tone 500 1", "tone 750 1", "tone 1000 1", "input exhausted"}));
      EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), before);
    }
  }
}

TEST(Quitting, EscThenEnterEndsWithoutWriting) {
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    Folder folder;
    folder.SaveGame(Slot());
    folder.WriteOut();
    const auto before = Files(folder);
    // The windowed runtime's end prompt takes one more key.
    const auto run = RunGame(folder, kTakeKey + "\"6\" ESC \"x\" ENTER \" \"", {.build = build});
    EXPECT_EQ(Files(folder), before);
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "end");
    // The screen is cleared first.
    const Frame& s = run.screen();
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(s.Row(row), "") << row;
    if (build == game::BuildKind::kText) {
      EXPECT_EQ(s.Row(25), "");
    } else {
      EXPECT_EQ(s.Row(25), "Press any key to continue");
    }
  }
}

TEST(Quitting, F1ThenEnterSavesAndEndsWithTheQuestionShown) {
  Folder folder;
  folder.SaveGame(Slot());
  const auto run = RunGame(folder, kTakeKey + "\"6\" F1 F1 ENTER");
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back(), "end");
  // The slot plus what was played: KS goes from 1 to 2 with its room flags set, and the step "6"
  // moves H from 20 to 21. The second F1 must leave no trace.
  GameState expected = Slot();
  expected.KS = 2;
  expected.R20KS = 1;
  expected.R25DS = 1;
  expected.H = 21;
  EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), SavedForm(expected));
  const Frame& s = run.screen();
  EXPECT_EQ(s.Text(18, 32, kSaveAndQuit.size()), kSaveAndQuit);
  EXPECT_EQ(s.Colour(18, 32), 20);
  EXPECT_EQ(s.Char(10, 21), 5);
}

TEST(Quitting, F1OnAnEmptiedSlotSavesTheNewGame) {
  Folder folder;
  const auto run = RunGame(folder, "\"8\" F1 ENTER");
  const GameState s = ReadSavedGame(folder);
  EXPECT_EQ(s.NR, 0);
  // A new game starts at row 13, column 13, so the one step up gives 12 and leaves H alone.
  EXPECT_EQ(s.L, 12);
  EXPECT_EQ(s.H, 13);
  EXPECT_EQ(s.LIVES, 20);
  EXPECT_EQ(s.MAN, 14);
  EXPECT_EQ(run.events.back(), "end");
}

TEST(Quitting, GameOverPlaysItsTonesWaitsAndEndsWithoutWriting) {
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    GameState saved = Slot();
    saved.LIVES = 0;
    Folder folder;
    folder.SaveGame(saved);
    folder.WriteOut();
    const auto before = Files(folder);
    // The first key is the main loop's; the second ends the wait.
    const auto run = RunGame(folder, "\" \" SNAP \"x\" \" \"", {.build = build});
    std::vector<std::string> expected = {"tone 600 1", "tone 90 2",  "tone 300 1",  "tone 560 1",
                                         "tone 90 1",  "tone 800 2", "tone 1111 1", "end"};
    EXPECT_EQ(run.events, expected);
    ASSERT_EQ(run.frames.size(), 2u);
    const Frame& waiting = run.frames[0];
    EXPECT_EQ(waiting.Text(18, 32, 36), "*** GAME OVER *** PRESS ANY KEY *** ");
    EXPECT_EQ(waiting.Colour(18, 32), 20);
    EXPECT_EQ(waiting.Text(1, 46, 1), " ");
    EXPECT_EQ(Files(folder), before);
  }
}

}  // namespace
}  // namespace game_test
