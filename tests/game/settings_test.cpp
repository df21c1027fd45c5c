// The hidden settings dialogs: power, speed and room colour, their refusals, and how each
// build's demon clock is armed by them.
#include "game/settings.hpp"

#include <string>
#include <string_view>

#include "common/program_exit.hpp"
#include "game/demon_clock.hpp"
#include "game/room_entry.hpp"
#include "tests/game/demon_rig.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

using game::BuildKind;

constexpr char kPower[] = "SET $(?1";
constexpr char kSpeed[] = "SET $(?2";
constexpr char kColour[] = "SET $(?3";
constexpr char kRefusalTone[] = "tone 2000 1";

const char* BuildName(BuildKind build) {
  return build == BuildKind::kText ? "text" : "window";
}

// The state as play leaves it when a command is typed: a new game's settings, the clock armed.
void AsInPlay(DemonRig& rig, const char* command) {
  game::GameState& s = rig.g.state;
  s.DND = rig.g.clock.DefaultDelay();
  s.VERLETZ = 5;
  s.RAUMCOL = 7;
  rig.g.clock.ArmAtDefaults(rig.g.console, s);
  rig.g.clock.ArmAtStartUp(rig.g.console, s);
  s.LU_TEXT = command;
  rig.g.console.Locate(22, 32);
  rig.g.console.PrintText(command, true);
}

struct AnswerCase {
  BuildKind build;
  const char* command;
  const char* keys;
  float VERLETZ;
  float DND;
  int refusals;
};

const AnswerCase kAnswerCases[] = {
    {BuildKind::kWindow, kPower, "\"1\" ENTER", 12, 4, 0},
    {BuildKind::kWindow, kPower, "\"10\" ENTER", 3, 4, 0},
    {BuildKind::kWindow, kPower, "\"2.5\" ENTER", 10.5f, 4, 0},
    {BuildKind::kWindow, kPower, "\"0\" ENTER \"11\" ENTER \"4\" ENTER", 9, 4, 2},
    {BuildKind::kText, kPower, "\"1\" ENTER", 12, 2, 0},
    {BuildKind::kText, kPower, "\"-3\" ENTER \"10\" ENTER", 3, 2, 1},
    {BuildKind::kWindow, kPower, "\"1E30\" ENTER \"-3E9\" ENTER \"5\" ENTER", 8, 4, 2},
    {BuildKind::kWindow, kSpeed, "\"1\" ENTER", 5, 21, 0},
    {BuildKind::kWindow, kSpeed, "\"20\" ENTER", 5, 2, 0},
    {BuildKind::kWindow, kSpeed, "\"1.5\" ENTER", 5, 20.5f, 0},
    {BuildKind::kWindow, kSpeed, "\"0\" ENTER \"21\" ENTER \"5\" ENTER", 5, 17, 2},
    {BuildKind::kText, kSpeed, "\"1\" ENTER", 5, 20, 0},
    {BuildKind::kText, kSpeed, "\"20\" ENTER", 5, 1, 0},
    {BuildKind::kText, kSpeed, "\"1.5\" ENTER", 5, 19.5f, 0},
    {BuildKind::kText, kSpeed, "\"21\" ENTER \"0\" ENTER \"5\" ENTER", 5, 16, 2},
    {BuildKind::kText, kSpeed, "\"3E9\" ENTER \"-1E30\" ENTER \"5\" ENTER", 5, 16, 2},
};

TEST(Settings, PowerAndSpeedAskUntilAnAnswerIsInRange) {
  for (const AnswerCase& k : kAnswerCases) {
    SCOPED_TRACE(testing::Message() << BuildName(k.build) << " " << k.command << " " << k.keys);
    DemonRig rig(k.build, k.keys);
    AsInPlay(rig, k.command);
    const game::ATTIMEOUTHELPERSTRUCT before = rig.g.state.DEMONTIMER;

    game::SettingsCommand(rig.g);

    const game::GameState& s = rig.g.state;
    EXPECT_EQ(s.VERLETZ, k.VERLETZ);
    EXPECT_EQ(s.DND, k.DND);
    EXPECT_EQ(rig.Count(kRefusalTone), k.refusals);
    EXPECT_EQ(rig.Events().size(), static_cast<std::size_t>(k.refusals));
    EXPECT_EQ(s.LU_TEXT, "");
    EXPECT_EQ(rig.Text(22, 32, 48), std::string(48, ' '));
    common::Console& c = rig.g.console;
    if (k.build == BuildKind::kText) {
      // Every dialog that runs to its end arms the clock with the DND in force.
      EXPECT_EQ(s.DEMNEXT, static_cast<float>(c.TickCount()) + k.DND);
    } else if (std::string_view(k.command) == kSpeed) {
      EXPECT_EQ(s.DEMONTIMER.PERIODMS, k.DND * 50);
      EXPECT_EQ(s.DEMONTIMER.DEADLINE, c.TimeOfDay() + k.DND * 50 / 1000.0f);
      EXPECT_EQ(s.DEMONTIMER.ACTIVE, -1);
    } else {
      EXPECT_EQ(s.DEMONTIMER.DEADLINE, before.DEADLINE);
      EXPECT_EQ(s.DEMONTIMER.PERIODMS, before.PERIODMS);
    }
  }
}

// A refused answer is erased and the same question comes again in the same place.
TEST(Settings, RefusedAnswerAsksAgainInPlace) {
  struct Case {
    const char* command;
    const char* question;
  };
  for (const Case k :
       {Case{kPower, "POWER OF DEMONS [1-10]? "}, Case{kSpeed, "SPEED OF DEMONS [1-20]? "}}) {
    SCOPED_TRACE(k.command);
    // The second answer is never finished: the script runs out while it is being typed.
    DemonRig rig(BuildKind::kWindow, "\"123456\" ENTER \"7\"");
    AsInPlay(rig, k.command);
    EXPECT_THROW(game::SettingsCommand(rig.g), common::ProgramExit);
    const std::string asked = std::string(k.question) + "7";
    EXPECT_EQ(rig.Text(22, 32, 48), asked + std::string(48 - asked.size(), ' '));
    EXPECT_EQ(rig.Count(kRefusalTone), 1);
    EXPECT_EQ(rig.g.state.VERLETZ, 5);
    EXPECT_EQ(rig.g.state.DND, 4);
    EXPECT_EQ(rig.g.state.LU_TEXT, k.command);
  }
}

// The colour dialog asks once. An answer in range is the room colour from the next room
// entry on; one outside it ends the dialog without a tone and keeps the command in LU_TEXT.
// The text-mode build arms its clock only when the dialog ran to its end.
TEST(Settings, ColourAnswers) {
  struct Case {
    const char* answer;
    float RAUMCOL;
    bool accepted;
  };
  const Case cases[] = {{"1", 1, true},    {"30", 30, true},      {"0", 7, false},
                        {"31", 7, false},  {"12.5", 12.5f, true}, {"1E30", 7, false},
                        {"-3E9", 7, false}};
  for (BuildKind build : {BuildKind::kWindow, BuildKind::kText}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << BuildName(build) << " colour " << k.answer);
      DemonRig rig(build, std::string("\"") + k.answer + "\" ENTER");
      AsInPlay(rig, kColour);
      game::GameState& s = rig.g.state;
      s.DEMNEXT = -999;
      const game::ATTIMEOUTHELPERSTRUCT before = s.DEMONTIMER;
      // A room cell drawn before the dialog keeps its colour.
      rig.g.console.Locate(5, 5);
      rig.g.console.PrintText("\xB1", true);

      game::SettingsCommand(rig.g);

      EXPECT_EQ(s.RAUMCOL, k.RAUMCOL);
      EXPECT_EQ(s.RAUMOCOL, std::stof(k.answer));
      EXPECT_EQ(s.LU_TEXT, k.accepted ? "" : kColour);
      EXPECT_TRUE(rig.Events().empty());
      // The question and the answer are gone, also past the 32 columns of the input row.
      EXPECT_EQ(rig.Text(22, 32, 48), std::string(48, ' '));
      EXPECT_EQ(rig.At(5, 5).fg, 7);
      EXPECT_EQ(s.DEMONTIMER.DEADLINE, before.DEADLINE);
      const bool armed = build == BuildKind::kText && k.accepted;
      EXPECT_EQ(s.DEMNEXT, armed ? static_cast<float>(rig.g.console.TickCount()) + s.DND : -999);
      EXPECT_EQ(s.VERLETZ, 5);
      EXPECT_EQ(s.DND, rig.g.clock.DefaultDelay());
    }
  }
}

TEST(Settings, NewColourShowsFromTheNextRoomEntry) {
  struct Case {
    const char* answer;
    int colour;
  };
  for (const Case k : {Case{"1", 1}, Case{"30", 30}, Case{"0", 7}}) {
    SCOPED_TRACE(k.answer);
    DemonRig rig(BuildKind::kWindow, std::string("\"") + k.answer + "\" ENTER");
    AsInPlay(rig, kColour);
    rig.g.state.NR = 0;
    rig.g.state.ROOM[0] = std::string(420, '\xB1');
    game::SettingsCommand(rig.g);
    game::EnterRoom(rig.g);
    EXPECT_EQ(rig.At(5, 5).ch, 0xB1);
    EXPECT_EQ(rig.At(5, 5).fg, k.colour);
  }
}

// After a dialog that kept the game waiting for two seconds: the windowed build's demon steps
// at once unless the speed dialog armed its timer anew; the text-mode build's demon waits DND
// ticks from the end of every dialog that ran to its end.
TEST(Settings, DemonStepAfterALongDialog) {
  struct Case {
    BuildKind build;
    const char* command;
    const char* answer;
    int not_due_until_ms;  // -1: due at once
    int due_by_ms;
  };
  const Case cases[] = {
      {BuildKind::kWindow, kPower, "3", -1, 0},
      {BuildKind::kWindow, kColour, "4", -1, 0},
      {BuildKind::kWindow, kColour, "0", -1, 0},
      {BuildKind::kWindow, kSpeed, "2", 990, 1060},  // 1000 ms
      {BuildKind::kWindow, kSpeed, "20", 80, 160},   // 100 ms
      {BuildKind::kText, kPower, "3", 50, 115},      // 2 ticks
      {BuildKind::kText, kColour, "4", 50, 115},
      {BuildKind::kText, kColour, "0", -1, 0},      // not armed: long overdue
      {BuildKind::kText, kSpeed, "1", 1040, 1105},  // 20 ticks
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << BuildName(k.build) << " " << k.command << " " << k.answer);
    DemonRig rig(k.build, std::string("WAIT:2000 \"") + k.answer + "\" ENTER");
    AsInPlay(rig, k.command);
    game::GameState& s = rig.g.state;
    s.DEMON = 1;
    common::Console& c = rig.g.console;
    game::SettingsCommand(rig.g);
    if (k.not_due_until_ms < 0) {
      EXPECT_TRUE(rig.g.clock.StepDue(c, s));
      continue;
    }
    EXPECT_FALSE(rig.g.clock.StepDue(c, s));
    c.Pause(k.not_due_until_ms);
    EXPECT_FALSE(rig.g.clock.StepDue(c, s));
    c.Pause(k.due_by_ms - k.not_due_until_ms);
    EXPECT_TRUE(rig.g.clock.StepDue(c, s));
  }
}

// The last number of a saved game is the colour last answered; start-up reads it back and
// still draws the rooms in colour 7.
TEST(Settings, SavedColourIsNotAppliedAtStartUp) {
  for (BuildKind build : {BuildKind::kWindow, BuildKind::kText}) {
    SCOPED_TRACE(BuildName(build));
    Folder folder;
    game::GameState s = Folder::NewGame();
    s.RAUMOCOL = 3;
    folder.SaveGame(s);
    const auto run = RunGame(folder, "", {build});
    EXPECT_EQ(run.screen().Char(1, 1), 176);
    EXPECT_EQ(run.screen().Colour(1, 1), 7);
  }
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The dialogs as a player reaches them: typed on the command line during play, then saved.
TEST(Settings, TypedDuringPlayAndSaved) {
  struct Case {
    BuildKind build;
    const char* keys;
    float VERLETZ;
    float DND;
  };
  const Case cases[] = {
      {BuildKind::kWindow, "\"SET $(?1\" ENTER \"10\" ENTER", 3, 4},
      {BuildKind::kText, "\"SET $(?2\" ENTER \"20\" ENTER", 5, 1},
      {BuildKind::kWindow, "\"SET $(?2\" ENTER \"0\" ENTER \"1\" ENTER", 5, 21},
  };
  for (const auto& k : cases) {
    Folder folder;
    const auto run = RunGame(folder, std::string(k.keys) + " F1 ENTER ENTER", {.build = k.build});
    EXPECT_TRUE(run.Has("end")) << k.keys;
    const std::string bytes = folder.ReadFile("GAMEA.SAV");
    common::RecordReader saved(bytes);
    std::string marker;
    ASSERT_TRUE(saved.ReadTextField(marker)) << k.keys;
    std::vector<float> fields(64);
    for (float& f : fields) ASSERT_TRUE(saved.ReadNumberField(f)) << k.keys;
    EXPECT_EQ(fields[61], k.VERLETZ) << k.keys;
    EXPECT_EQ(fields[62], k.DND) << k.keys;
  }
}

}  // namespace
}  // namespace game_test
