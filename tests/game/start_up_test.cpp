// Start-up: the slot's saved game or a new game, the status screen and the first room.
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

TEST(StartUp, NewGameOnAnEmptiedSlot) {
  Folder folder;
  const auto run = RunGame(folder, "");
  const Frame& s = run.screen();
  EXPECT_EQ(s.Char(13, 13), 5);
  EXPECT_EQ(s.Colour(13, 13), 14);
  EXPECT_EQ(s.Text(1, 40, 26), "LIVES " + std::string(20, '\x03'));
  EXPECT_EQ(s.Text(17, 31, 10),
            "\xBA"
            "COMPUTER:");
}

}  // namespace
}  // namespace game_test
