// The main loop: moves, walls, edges, the blocking characters and the keys that do nothing.
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

using game::GameState;

// Where the figure stands on the last frame (the first cell of the field showing it).
std::pair<int, int> Figure(const Frame& s) {
  for (int r = 1; r <= 14; ++r) {
    for (int c = 1; c <= 30; ++c) {
      if (s.Char(r, c) == 5) return {r, c};
    }
  }
  return {0, 0};
}

// NR, L and H as the game saved them (fields 57, 32 and 33).
std::tuple<float, float, float> SavedPlace(const Folder& folder) {
  const std::string bytes = folder.ReadFile("GAMEA.SAV");
  common::RecordReader reader(bytes);
  std::string marker;
  reader.ReadTextField(marker);
  std::vector<float> fields(64);
  for (float& f : fields) reader.ReadNumberField(f);
  return {fields[56], fields[31], fields[32]};
}

TEST(MainLoop, ArrowKeysAndDigitsMoveAlike) {
  // Room 0 has an exit upward only: its bottom row is a wall.
  struct Case {
    std::string keys;
    std::pair<int, int> at;
    bool tone;
  };
  const Case cases[] = {
      {"\"8\"", {12, 13}, false}, {"UP", {12, 13}, false},    {"\"4\"", {13, 12}, false},
      {"LEFT", {13, 12}, false},  {"\"6\"", {13, 14}, false}, {"RIGHT", {13, 14}, false},
      {"\"2\"", {13, 13}, true},  {"DOWN", {13, 13}, true},   {"\"8\" \"2\"", {13, 13}, false},
  };
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    for (const auto& c : cases) {
      Folder folder;
      const auto run = RunGame(folder, c.keys, {.build = build});
      EXPECT_EQ(Figure(run.screen()), c.at) << c.keys;
      EXPECT_EQ(run.Count("tone 37 1"), c.tone ? 1 : 0) << c.keys;
      EXPECT_EQ(run.screen().Colour(c.at.first, c.at.second), 14);
    }
  }
}

TEST(MainLoop, WallBouncesWithATone) {
  for (char wall : {'\xB2', '\xB1', '\xB0', '\xDB'}) {
    Folder folder;
    folder.SetCell(0, 12, 13, wall);
    const auto run = RunGame(folder, "\"8\" \"8\"");
    EXPECT_EQ(run.events, (std::vector<std::string>{"tone 37 1", "tone 37 1", "input exhausted"}));
    EXPECT_EQ(Figure(run.screen()), std::make_pair(13, 13));
    EXPECT_EQ(run.screen().Char(12, 13), static_cast<unsigned char>(wall));
  }
}

TEST(MainLoop, KeysThatDoNothing) {
  Folder folder;
  const auto run = RunGame(
      folder, "SNAP \"1\" \"3\" \"5\" \"7\" \"9\" \"0\" \" \" \"!\" \"/\" ENTER BS TAB KEY:0");
  EXPECT_EQ(run.events, std::vector<std::string>{"input exhausted"});
  EXPECT_EQ(run.frames.front().text, run.screen().text);
  EXPECT_EQ(run.frames.front().colour, run.screen().colour);
}

TEST(MainLoop, BlockingCharactersStopTheFigureAndQuestionMarksAreSteppedOn) {
  // Each blocker above the figure in room 0, which has no passages, gate or bump effect.
  for (char c : std::string("\xCD\xBA\x01\x08\x0F"
                            "ABCDEUMLI")) {
    Folder folder;
    folder.SetCell(0, 12, 13, c);
    const auto run = RunGame(folder, "\"8\"");
    EXPECT_EQ(Figure(run.screen()), std::make_pair(13, 13)) << int(static_cast<unsigned char>(c));
    EXPECT_EQ(run.screen().Char(12, 13), static_cast<unsigned char>(c));
  }
  Folder folder;
  folder.SetCell(0, 12, 13, '?');
  const auto run = RunGame(folder, "\"8\"");
  EXPECT_EQ(Figure(run.screen()), std::make_pair(12, 13));
  EXPECT_EQ(run.screen().Char(13, 13), ' ');
}

TEST(MainLoop, ArrivalCellIsNotExamined) {
  // Room 1 shows a wall and an item where the figure arrives from room 0; the figure stands
  // on them and leaves the cell blank when it moves on.
  for (char arrival : {'\xB2', '\xE7', 'M'}) {
    Folder folder;
    folder.SaveGame(Folder::NewGameAt(0, 1, 13));
    folder.SetRoom(1, {});
    folder.SetCell(1, 14, 13, arrival);
    const auto run = RunGame(folder, "\"8\" SNAP \"8\"");
    EXPECT_EQ(run.frames.front().Char(14, 13), 5);
    EXPECT_EQ(Figure(run.screen()), std::make_pair(13, 13));
    EXPECT_EQ(run.screen().Char(14, 13), ' ');
    EXPECT_FALSE(run.Has("tone 37 1"));
  }
}

TEST(MainLoop, EdgesLeadIntoTheRoomsOfTheExitTable) {
  struct Case {
    int from;
    int l, h;
    std::string key;
    int to;
    int to_l, to_h;
  };
  const Case cases[] = {
      {0, 1, 13, "\"8\"", 1, 14, 13}, {1, 14, 7, "\"2\"", 0, 1, 7},
      {29, 5, 30, "\"6\"", 27, 5, 1}, {27, 9, 1, "\"4\"", 29, 9, 30},
      {31, 5, 30, "RIGHT", 28, 5, 1}, {28, 5, 1, "LEFT", 31, 5, 30},
      {102, 1, 30, "UP", 98, 14, 30}, {98, 14, 1, "DOWN", 102, 1, 1},
      {31, 1, 2, "\"8\"", 30, 14, 2},
  };
  for (auto build : {game::BuildKind::kText, game::BuildKind::kWindow}) {
    for (const auto& c : cases) {
      Folder folder;
      folder.SaveGame(Folder::NewGameAt(c.from, c.l, c.h));
      folder.SetRoom(c.to, {"", "", "", "", "", "", "room to"});
      const auto run = RunGame(folder, c.key + " SNAP F1 ENTER", {.build = build});
      const std::string what = std::to_string(c.from) + " " + c.key;
      EXPECT_EQ(run.frames.front().Text(7, 1, 7), "room to") << what;
      EXPECT_EQ(Figure(run.frames.front()), std::make_pair(c.to_l, c.to_h)) << what;
      EXPECT_EQ(SavedPlace(folder), std::make_tuple(float(c.to), float(c.to_l), float(c.to_h)))
          << what;
    }
  }
}

}  // namespace
}  // namespace game_test
