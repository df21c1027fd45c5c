// Saving and restoring: the marker and the 64 numbers, byte for byte.
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

TEST(SavedGame, NewGameSavedAtOnce) {
  // 31 times 0, then 13, 13, 20, then 23 times 0, then 14, 0, 0, 0, 5, DND, 0.
  for (auto [build, dnd] :
       {std::pair{game::BuildKind::kWindow, "4"}, std::pair{game::BuildKind::kText, "2"}}) {
    std::vector<std::string> numbers(31, "0");
    for (const char* n : {"13", "13", "20"}) numbers.push_back(n);
    numbers.insert(numbers.end(), 23, "0");
    for (const char* n : {"14", "0", "0", "0", "5", dnd, "0"}) numbers.push_back(n);
    Folder folder;
    // The last key answers the windowed build's end prompt.
    const auto run = RunGame(folder, "F1 ENTER ENTER", {.build = build});
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), "\"\x05\"\r\n" + Join(numbers) + "\r\n") << dnd;
    EXPECT_TRUE(run.Has("end"));
  }
}

TEST(SavedGame, EverySavedValueComesBackExactly) {
  // A distinct value in every field (whole, fractional, negative, large), with the player in a
  // room without objects at a cell of the field.
  game::GameState s = Folder::NewGame();
  float next = 1;
  for (auto field : game::kSavedFields) {
    s.*field = next;
    next = next < 0 ? -next + 1.5f : -(next + 0.25f);
  }
  s.R54HT = 0.5f;  // stands twice
  s.L = 7;
  s.H = 9;
  s.LIVES = 3;
  s.NR = 0;
  s.MAN = 11;
  s.SC = 1234567;
  s.KS = 2.5f;
  for (auto build : {game::BuildKind::kWindow, game::BuildKind::kText}) {
    Folder folder;
    folder.SaveGame(s);
    folder.WriteOut();
    const std::string written = folder.ReadFile("GAMEA.SAV");
    // The last key answers the windowed build's end prompt.
    const auto run = RunGame(folder, "F1 ENTER ENTER", {.build = build});
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), written);
    EXPECT_NE(written.find(",1234567,2.5,"), std::string::npos) << written;
    EXPECT_EQ(run.screen().Char(7, 9), 5);
  }
}

TEST(SavedGame, SavesIntoTheActiveSlotOnly) {
  Folder folder;
  folder.SetFile("AKTIV.GME", "\"GAMEC\"\r\n");
  folder.SetFile("GAMEC.SAV", "\"\"\r\n");
  folder.SetFile("GAMEA.SAV", "\"\"\r\n");
  RunGame(folder, "\"8\" F1 ENTER");
  EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), "\"\"\r\n");
  EXPECT_TRUE(folder.ReadFile("GAMEC.SAV").starts_with("\"\x05\"\r\n0,0,"));
  // The figure moved up one row before the save.
  EXPECT_NE(folder.ReadFile("GAMEC.SAV").find(",12,13,20,"), std::string::npos);
}

}  // namespace
}  // namespace game_test
