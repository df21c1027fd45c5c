// The finale gate of room 41: the hand-over to ZARPELO with all 18 treasures, the refusal
// otherwise. The scenarios enter at label 7000 as the "A" of room 41 leaves the game: the
// player drawn back on the cell beside the gate.
#include "game/finale_gate.hpp"

#include "tests/game/run_from_step.hpp"

namespace game_test {
namespace {

using Flag = float game::GameState::*;

struct Treasure {
  const char* name;
  Flag flag;
  int group;
};

const Treasure kTreasures[] = {
    {"R36SW", &game::GameState::R36SW, 1}, {"R83LP", &game::GameState::R83LP, 1},
    {"R23HA", &game::GameState::R23HA, 1}, {"R22BL", &game::GameState::R22BL, 1},
    {"R54HT", &game::GameState::R54HT, 1}, {"R49WB", &game::GameState::R49WB, 1},
    {"MAKEY", &game::GameState::MAKEY, 2}, {"R56WD", &game::GameState::R56WD, 2},
    {"R40HH", &game::GameState::R40HH, 2}, {"R30FG", &game::GameState::R30FG, 2},
    {"R53HG", &game::GameState::R53HG, 2}, {"R05MW", &game::GameState::R05MW, 3},
    {"R26SB", &game::GameState::R26SB, 3}, {"R54RY", &game::GameState::R54RY, 3},
    {"R48RC", &game::GameState::R48RC, 3}, {"R02BC", &game::GameState::R02BC, 3},
    {"R30RR", &game::GameState::R30RR, 3}, {"R04SH", &game::GameState::R04SH, 3},
};

const std::string kRefusal = "YOU NEED ALL TREASURES TO GO THIS WAY";

// A game saved beside the gate of room 41 with every treasure held, `missing` set to `value`;
// the folder is written out, so its files can be compared after the run.
game::GameState SavedBesideTheGate(Folder& folder, Flag missing = nullptr, float value = 0) {
  game::GameState s = Folder::NewGame();
  s.NR = 41;
  s.L = 7;
  s.H = 27;
  for (const Treasure& t : kTreasures) s.*t.flag = 1;
  if (missing) s.*missing = value;
  folder.SaveGame(s);
  folder.SetFile("ZARPELO.TRF", "ZARPELO");
  folder.WriteOut();
  return s;
}

// The move into the "A" has been taken back and the figure drawn again.
void BesideTheGate(game::Game& g) {
  g.console.SetColour(static_cast<int>(g.state.MAN), 0);
  g.console.Locate(static_cast<int>(g.state.L), static_cast<int>(g.state.H));
  g.console.PrintText("\x05", true);
  g.console.SetColour(7, 0);
}

StepRun RunGate(const Folder& folder, std::string_view keys,
                game::BuildKind build = game::BuildKind::kText) {
  RunOptions options;
  options.build = build;
  return RunFromStep(folder, keys, game::Step::FinaleGate, BesideTheGate, options);
}

TEST(FinaleGate, RefusesWhenAnyTreasureIsMissing) {
  struct Case {
    const Treasure* treasure;
    float value;
  };
  std::vector<Case> cases;
  for (const Treasure& t : kTreasures) cases.push_back({&t, 0});
  // Only 1 counts as held, whatever an edited saved game says.
  for (int i : {0, 8, 17}) cases.push_back({&kTreasures[i], 2});
  cases.push_back({&kTreasures[4], -1});
  cases.push_back({&kTreasures[12], 0.5f});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.treasure->name) + " = " + std::to_string(c.value));
    Folder folder;
    const game::GameState saved = SavedBesideTheGate(folder, c.treasure->flag, c.value);
    const std::string slot = folder.ReadFile("GAMEA.SAV");
    // The key that dismisses the message is dropped; the next one moves.
    const auto run = RunGate(folder, "SNAP \"4\" SNAP \"4\"");
    const auto& frames = run.result.frames;
    ASSERT_EQ(frames.size(), 3u);

    EXPECT_EQ(frames[0].Text(18, 32, 37), kRefusal);
    EXPECT_EQ(frames[0].Colour(18, 32), 20);
    EXPECT_EQ(frames[1].Text(18, 32, 38), std::string(38, ' '));
    EXPECT_EQ(frames[1].Char(7, 27), 5);
    EXPECT_EQ(frames[1].Char(7, 26), ' ');
    EXPECT_EQ(run.result.screen().Char(7, 26), 5);
    EXPECT_EQ(run.result.screen().Char(7, 25), ' ');

    for (const Treasure& t : kTreasures) EXPECT_EQ(run.state.*t.flag, saved.*t.flag) << t.name;
    EXPECT_EQ(run.state.NR, 41);
    EXPECT_EQ(run.state.TEIL1, c.treasure->group > 1 ? "OK" : "");
    EXPECT_EQ(run.state.TEIL2, c.treasure->group > 2 ? "OK" : "");
    EXPECT_FALSE(run.result.Has("run ZARPELO.TRF"));
    for (const auto& e : run.result.events) EXPECT_FALSE(e.starts_with("tone ")) << e;
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), slot);
  }
}

TEST(FinaleGate, AllTreasuresHandOverToTheFinale) {
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    SCOPED_TRACE(build == game::BuildKind::kText ? "text" : "window");
    Folder folder;
    SavedBesideTheGate(folder);
    const std::string slot = folder.ReadFile("GAMEA.SAV");
    const std::string active = folder.ReadFile("AKTIV.GME");
    const auto run = RunGate(folder, "", build);
    EXPECT_EQ(run.result.events, std::vector<std::string>{"run ZARPELO.TRF"});
    EXPECT_EQ(run.state.TEIL1, "OK");
    EXPECT_EQ(run.state.TEIL2, "OK");
    EXPECT_NE(run.result.screen().Text(18, 32, 37), kRefusal);
    // Nothing is saved: the slot resumes from its last save.
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), slot);
    EXPECT_EQ(folder.ReadFile("AKTIV.GME"), active);
  }
}

}  // namespace
}  // namespace game_test
