#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/shipped_rooms.hpp"
#include "tools/routes/live_game.hpp"
#include "tools/routes/plan.hpp"
#include "tools/routes/route_finder.hpp"

namespace {

using routes::LiveGame;

const std::string& ShippedFile() {
  static const std::string bytes = world_test::ReadFile(KESTRO_VRIMDAT);
  return bytes;
}

std::string Field(const LiveGame& live) {
  std::string field;
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) field += static_cast<char>(live.At(row, column));
  }
  return field;
}

// The walkthrough is written piece by piece: a script played in pieces must leave the game
// exactly as the whole script played in one go, demon and clock included.
TEST(LiveGame, PiecesPlayAsTheWhole) {
  const std::vector<std::string> pieces = {
      "WAIT:150 \"8\" WAIT:150 \"8\"", " WAIT:150 \"8\" WAIT:150 \"6\"", " WAIT:400",
      " WAIT:150 \"8\" WAIT:150 \"8\" WAIT:150 \"8\" \"8\" WAIT:150 \"8\""};
  LiveGame in_pieces(ShippedFile());
  std::string whole;
  for (const std::string& piece : pieces) {
    ASSERT_TRUE(in_pieces.Play(piece));
    whole += piece;
  }
  LiveGame at_once(ShippedFile());
  ASSERT_TRUE(at_once.Play(whole));
  EXPECT_EQ(in_pieces.now_micros(), at_once.now_micros());
  EXPECT_EQ(in_pieces.state().NR, at_once.state().NR);
  EXPECT_EQ(in_pieces.state().L, at_once.state().L);
  EXPECT_EQ(in_pieces.state().H, at_once.state().H);
  EXPECT_EQ(Field(in_pieces), Field(at_once));
  EXPECT_EQ(in_pieces.events(), at_once.events());
}

// Trying moves ahead and taking them back leaves no trace.
TEST(LiveGame, RestoreTakesPlayBack) {
  LiveGame live(ShippedFile());
  ASSERT_TRUE(live.Play("WAIT:150 \"8\" WAIT:150 \"6\""));
  const LiveGame::Checkpoint start = live.Save();
  const std::string field = Field(live);
  ASSERT_TRUE(live.Play("WAIT:150 \"8\" WAIT:150 \"8\" WAIT:150 \"4\""));
  live.Restore(start);
  EXPECT_EQ(Field(live), field);
  LiveGame straight(ShippedFile());
  ASSERT_TRUE(straight.Play("WAIT:150 \"8\" WAIT:150 \"6\" WAIT:150 \"2\""));
  ASSERT_TRUE(live.Play("WAIT:150 \"2\""));
  EXPECT_EQ(Field(live), Field(straight));
  EXPECT_EQ(live.state().L, straight.state().L);
  EXPECT_EQ(live.now_micros(), straight.now_micros());
}

// From a new game across rooms 1 and 35 onto the sword of room 36: the route's keys, played,
// take it.
TEST(RouteFinder, RouteOntoTheSwordTakesIt) {
  world::Probe probe(ShippedFile());
  LiveGame live(ShippedFile());
  routes::RouteFinder finder(probe);
  const auto route = finder.Find(live, {routes::Goal::Kind::kOnto, 36, {11, 29}});
  ASSERT_TRUE(route);
  std::string keys;
  for (world::Dir dir : route->moves) keys += "WAIT:150 " + routes::KeyOf(dir) + " ";
  ASSERT_TRUE(live.Play(keys));
  EXPECT_EQ(live.state().NR, 36);
  EXPECT_EQ(live.state().R36SW, 1);
  std::vector<int> rooms;
  for (const routes::Node& n : route->nodes) {
    if (rooms.empty() || rooms.back() != n.room) rooms.push_back(n.room);
  }
  EXPECT_EQ(rooms, (std::vector<int>{0, 1, 35, 36}));
}

// A route never takes what lies on its way: across room 4's chamber past the shield, the
// shield stays; the cell behind room 2's candle, reached only over the candle, has no route.
TEST(RouteFinder, NothingIsPickedUpOnTheWay) {
  world::Probe probe(ShippedFile());
  LiveGame live(ShippedFile());
  std::vector<std::string> errors;
  const auto plan = routes::ParsePlan(
      "goto 4 6 11\ngoto 4 2 12\nexpect R04SH 0\ngoto 4 2 10\nexpect R04SH 0\n", errors);
  const routes::PlanResult result = routes::RunPlan(live, probe, plan);
  EXPECT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_EQ(live.state().NR, 4);
  EXPECT_EQ(live.state().H, 10);
  const routes::PlanResult behind =
      routes::RunPlan(live, probe, routes::ParsePlan("goto 2 3 4\n", errors));
  ASSERT_EQ(behind.errors.size(), 1u);
  EXPECT_NE(behind.errors[0].find("no way to room 2 (3, 4)"), std::string::npos);
  EXPECT_EQ(live.state().R02BC, 0);
}

TEST(Plan, StepsAndFaultsByLine) {
  std::vector<std::string> errors;
  const auto plan = routes::ParsePlan(
      "# a comment\nonto 36 11 29\ngoto 39 7 20 through 39,40\ntype OPEN DOOR\nexpect SC 6\n"
      "handover ZARPELO.TRF\ngoto 36 15 1\nexpect NOSUCH 1\njump 1 2 3\n",
      errors);
  ASSERT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[0].kind, routes::PlanStep::Kind::kOnto);
  EXPECT_EQ(plan[1].through, (std::set<int>{39, 40}));
  EXPECT_EQ(plan[2].text, "OPEN DOOR");
  EXPECT_EQ(plan[3].var, &game::GameState::SC);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 7: goto ROOM ROW COLUMN",
                                              "line 8: no game variable NOSUCH",
                                              "line 9: unknown step jump"}));
}

}  // namespace
