// The command line editor: what it keeps, what it drops, the limit, Enter and Backspace.
#include "tests/game/commands_fixture.hpp"

namespace game_test {
namespace {

const std::string kRefusal = "WHAT WOULD YOU LIKE TO DO ?";

// The echo of the line being typed, from (22, 34) up to the box.
std::string Echo(const Frame& s) {
  std::string echo = s.Text(22, 34, 46);
  while (!echo.empty() && echo.back() == ' ') echo.pop_back();
  return echo;
}

TEST(CommandLine, OpeningKeyStartsTheLineAndClearsTheMessageLine) {
  Folder folder;
  folder.SaveGame(InRoom(0));
  // A refused line leaves its message; the next line opened wipes it.
  const auto run = RunGame(folder, Typed("X") + "SNAP \"s\" SNAP");
  ASSERT_EQ(run.frames.size(), 3u);
  EXPECT_EQ(run.frames[0].Text(18, 32, 27), kRefusal);
  const Frame& s = run.frames[1];
  EXPECT_EQ(s.Text(18, 31, 50), "\xBA" + Blanks(48) + "\xBA");
  EXPECT_EQ(s.Text(22, 32, 4), "  S ");
  EXPECT_EQ(s.Colour(22, 34), 7);
  // The figure stays drawn while the line is edited.
  EXPECT_EQ(s.Char(10, 20), 5);
}

struct EditCase {
  const char* name;
  std::string keys;  // after the key that opens the line
  std::string opening;
  std::string echo;
};

TEST(CommandLine, KeepsAlphaUpperCasedAndDropsTheRest) {
  const EditCase cases[] = {
      {"small letters become capitals", "\"bcxyz\"", "a", "ABCXYZ"},
      {"digits and capital umlauts are kept", "\"0123456789\" KEY:142 KEY:153 KEY:154", "Q",
       "Q0123456789\x8E\x99\x9A"},
      {"the marks are kept", "\"!$%&/()=?',`;.:-_\"", "Q", "Q!$%&/()=?',`;.:-_"},
      {"blanks stay as typed", "\"  B \"", "A", "A  B"},
      {"Esc, F1, Tab, arrows and other keys are dropped",
       "ESC F1 TAB UP DOWN LEFT RIGHT KEY:0 KEY:226 \"b\" KEY:9 KEY:127 KEY:34 KEY:92 "
       "\"[]{}<>*+#@~^|\" \"c\"",
       "a", "ABC"},
      {"small umlauts stay small and are dropped", "KEY:132 KEY:148 KEY:129 KEY:225 \"b\"", "a",
       "AB"},
      {"graphic and control characters are dropped", "KEY:1 KEY:3 KEY:176 KEY:219 KEY:255 \"b\"",
       "a", "AB"},
      // The opening key is not tested against the set, nor changed but for a to z.
      {"an opening key outside the set is kept", "\"x\"", "[", "[X"},
      {"an opening small umlaut is kept as it is", "\"x\"", "\x84", "\x84X"},
      {"an opening graphic character is kept", "\"x\"", "\xDB", "\xDBX"},
      {"a line may be shortened and typed on", "\"bcd\" BS BS \"x\" BS \"yz\"", "a", "ABYZ"},
  };
  for (const EditCase& c : cases) {
    Folder folder;
    folder.SaveGame(InRoom(0));
    const auto run = RunGame(folder, Keys(c.opening) + c.keys + " SNAP");
    ASSERT_FALSE(run.frames.empty()) << c.name;
    EXPECT_EQ(Echo(run.frames[0]), c.echo) << c.name;
    // Nothing of this left command mode.
    EXPECT_EQ(run.events, std::vector<std::string>{"input exhausted"}) << c.name;
  }
}

TEST(CommandLine, TwentyFirstCharacterIsDroppedAndEnterSendsTheLine) {
  Folder folder;
  folder.SaveGame(InRoom(0));
  const std::string line = "ABCDEFGHIJKLMNOPQRST";
  const auto run = RunGame(folder, "\"" + line + "UVW\" SNAP BS \"X\" SNAP ENTER SNAP");
  ASSERT_EQ(run.frames.size(), 4u);
  EXPECT_EQ(Echo(run.frames[0]), line);
  // The limit counts the line as it stands: after Backspace one more character fits.
  EXPECT_EQ(Echo(run.frames[1]), line.substr(0, 19) + "X");
  // Enter blanks 20 + 5 columns from 32 and the line is refused.
  const Frame& s = run.frames[2];
  EXPECT_EQ(s.Text(22, 31, 50), "\xBA" + Blanks(48) + "\xBA");
  EXPECT_EQ(s.Text(18, 32, 27), kRefusal);
}

TEST(CommandLine, EnterErasesTheEcho) {
  Folder folder;
  folder.SaveGame(InRoom(0));
  const auto run = RunGame(folder, "\"save\" SNAP ENTER SNAP");
  ASSERT_EQ(run.frames.size(), 3u);
  EXPECT_EQ(run.frames[0].Text(22, 32, 8), "  SAVE  ");
  EXPECT_EQ(run.frames[1].Text(22, 32, 9), Blanks(9));
  EXPECT_EQ(run.frames[1].Char(22, 80), 0xBA);
}

TEST(CommandLine, BackspaceOnTheLastCharacterAbandonsTheLine) {
  Folder folder;
  folder.SaveGame(InRoom(0));
  const auto run = RunGame(folder, "\"s\" SNAP BS SNAP \"ab\" BS BS SNAP");
  ASSERT_EQ(run.frames.size(), 4u);
  for (const Frame* s : {&run.frames[1], &run.frames[2]}) {
    EXPECT_EQ(s->Text(22, 32, 48), Blanks(48));
    // No message: nothing was matched or refused.
    EXPECT_EQ(s->Text(18, 32, 48), Blanks(48));
    EXPECT_EQ(s->Char(10, 20), 5);
    EXPECT_EQ(s->Colour(10, 20), 14);
  }
  EXPECT_EQ(run.events, std::vector<std::string>{"input exhausted"});
  // Play went on: the figure moves again.
  Folder moved;
  moved.SaveGame(InRoom(0));
  const auto walk = RunGame(moved, "\"s\" BS \"6\"");
  EXPECT_EQ(walk.screen().Char(10, 21), 5);
  EXPECT_EQ(walk.screen().Char(10, 20), ' ');
}

TEST(CommandLine, AbandoningOverAndOverLeavesNothingPending) {
  // A thousand lines abandoned take no more stack than a few, and play goes on.
  const auto abandon = [](int times) {
    Folder folder;
    folder.SaveGame(InRoom(0));
    std::string keys;
    for (int i = 0; i < times; ++i) keys += "\"s\" BS ";
    return RunGameMeasuringStack(folder, keys + Typed("X") + "SNAP");
  };
  const StackRun few = abandon(3);
  const StackRun many = abandon(1000);
  ASSERT_FALSE(many.result.frames.empty());
  EXPECT_EQ(many.result.frames[0].Text(18, 32, 27), kRefusal);
  EXPECT_EQ(many.result.frames[0].Char(10, 20), 5);
  EXPECT_GT(few.stack_used, 0u);
  EXPECT_LT(many.stack_used, few.stack_used + 4096);
}

}  // namespace
}  // namespace game_test
