// The room-exit table and the internal-error screen for a missing exit.
#include "game/room_exits.hpp"

#include <set>

#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

// Checks the four exit lists as plain data, then plays into edges that have no exit. The data test
// pairs each list with its opposite and looks for the return of every exit; the played tests start
// a saved game at the edge of a room, press the key that leads off the field, and check the error
// screen, the events and the untouched save. Without collects the rooms for which a list has no
// entry, so the totals can be pinned.
std::set<int> Without(std::span<const game::Exit> list) {
  std::set<int> rooms;
  for (int nr = 0; nr < game::kRoomCount; ++nr) {
    if (!Folder::HasExit(list, nr)) rooms.insert(nr);
  }
  return rooms;
}

TEST(RoomExits, EveryExitHasItsWayBack) {
  const std::pair<std::span<const game::Exit>, std::span<const game::Exit>> opposite[] = {
      {game::kExitNorth, game::kExitSouth},
      {game::kExitSouth, game::kExitNorth},
      {game::kExitEast, game::kExitWest},
      {game::kExitWest, game::kExitEast}};
  int one_way = 0;
  for (auto [list, back] : opposite) {
    for (const auto& e : list) {
      bool found = false;
      // The return swaps both ends: an exit from 5 to 6 needs one from 6 to 5 in the opposite
      // list.
      for (const auto& b : back) found = found || (b.from == e.to && b.to == e.from);
      if (!found) {
        ++one_way;
        // Room 30 has no way back down to 31; the next test walks into that gap in its first case.
        EXPECT_TRUE(e.from == 31 && e.to == 30) << e.from << "->" << e.to;
      }
    }
  }
  // Needed besides the check in the loop, which would also pass if no one-way exit were left.
  EXPECT_EQ(one_way, 1);
  // Rooms 88 to 91 are reached only through their passages.
  for (auto list :
       {std::span<const game::Exit>(game::kExitNorth),
        std::span<const game::Exit>(game::kExitSouth), std::span<const game::Exit>(game::kExitEast),
        std::span<const game::Exit>(game::kExitWest)}) {
    for (const auto& e : list) {
      EXPECT_FALSE(e.from >= 88 && e.from <= 91) << e.from;
      EXPECT_FALSE(e.to >= 88 && e.to <= 91) << e.to;
    }
  }
  EXPECT_EQ(Without(game::kExitNorth).size(), 55u);
  EXPECT_EQ(Without(game::kExitSouth).size(), 56u);
  EXPECT_EQ(Without(game::kExitEast).size(), 47u);
  EXPECT_EQ(Without(game::kExitWest).size(), 47u);
}

TEST(RoomExits, MissingExitShowsTheErrorScreenAndEndsWithoutSaving) {
  struct Case {
    int nr;
    int l, h;
    std::string key;
  };
  // Each start is an edge cell, row 1 or 14 or column 1 or 30, and the key points outward.
  const Case cases[] = {
      {30, 14, 13, "\"2\""}, {88, 1, 5, "\"8\""}, {88, 14, 5, "DOWN"},  {88, 5, 1, "\"4\""},
      {88, 5, 30, "RIGHT"},  {89, 1, 9, "UP"},    {90, 14, 2, "\"2\""}, {91, 7, 30, "\"6\""},
  };
  for (const auto& c : cases) {
    Folder folder;
    game::GameState s = Folder::NewGame();
    s.NR = static_cast<float>(c.nr);
    s.L = static_cast<float>(c.l);
    s.H = static_cast<float>(c.h);
    folder.SaveGame(s);
    folder.SetRoom(c.nr, {});
    folder.WriteOut();
    const std::string saved = folder.ReadFile("GAMEA.SAV");
    // If play went on after "x", F1 and ENTER would save; the single "end" and the unchanged file
    // rule that out.
    const auto run = RunGame(folder, c.key + " SNAP \"x\" F1 ENTER");
    const Frame& s1 = run.frames.front();
    // The number in its printed form: a blank, the digits, a blank.
    const std::string number = " " + std::to_string(c.nr) + " ";
    // The text is 30 characters and the number 4, as in " 30 ", so the width of 34 relies on
    // two-digit rooms.
    EXPECT_EQ(s1.Text(1, 1, 34), "FEHLER IN SEKTION 55BU - RAUM " + number) << c.nr;
    EXPECT_EQ(s1.Char(1, 35), ' ');
    EXPECT_EQ(s1.Row(2), "BITTE MELDEN SIE DIESEN FEHLER AN:");
    EXPECT_EQ(s1.Row(3), "");
    for (int r = 4; r <= 8; ++r) EXPECT_NE(s1.Row(r), "") << r;
    for (int r = 9; r <= 25; ++r) EXPECT_EQ(s1.Row(r), "") << r;
    EXPECT_EQ(run.events, std::vector<std::string>{"end"});
    EXPECT_EQ(folder.ReadFile("GAMEA.SAV"), saved);
  }
}

TEST(RoomExits, ErrorScreenInTheWindowedBuildEndsWithTheEndPrompt) {
  Folder folder;
  game::GameState s = Folder::NewGame();
  s.NR = 30;
  s.L = 14;
  folder.SaveGame(s);
  // "x" leaves the error screen and "y" answers the end prompt, which is added in row 25 without
  // clearing row 1.
  const auto run = RunGame(folder, "\"2\" \"x\" \"y\"", {.build = game::BuildKind::kWindow});
  EXPECT_EQ(run.screen().Text(1, 1, 35), "FEHLER IN SEKTION 55BU - RAUM  30  ");
  EXPECT_EQ(run.screen().Row(25), "Press any key to continue");
  EXPECT_EQ(run.events, std::vector<std::string>{"end"});
}

}  // namespace
}  // namespace game_test
