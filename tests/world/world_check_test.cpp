/*
 * Tests the world checker from both sides: the shipped room data must pass each rule, and data
 * with one deliberate fault must be reported with the right room, cell and rule. Faults come in
 * three ways: a fixture compiled in place of a shipped room, bytes altered in a copy of the
 * shipped file, or intended marks that are left out or wrong. The shipped bytes and their report
 * are made once and shared, so tests that alter data work on a copy. Failed checks mostly print
 * all violations found, to show what the checker saw instead.
 */
#include "tools/world_check/world_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/world/shipped_rooms.hpp"
#include "tools/world_check/room_file.hpp"

namespace {

using world::CheckOptions;
using world::CheckReport;
using world::Spot;
using world::Violation;

std::vector<world::Intended> ShippedIntended() {
  std::vector<std::string> errors;
  auto marks = world::ReadIntended(world_test::ReadFile(KESTRO_INTENDED), errors);
  EXPECT_TRUE(errors.empty());
  return marks;
}

std::string Joined(const std::vector<Violation>& violations) {
  std::string all;
  for (const Violation& v : violations) all += v.Text() + "\n";
  return all;
}

// Room, cell and rule must match exactly, while `part` need only occur somewhere in the message.
bool Has(const std::vector<Violation>& violations, int room, Spot at, int rule,
         const std::string& part) {
  return std::any_of(violations.begin(), violations.end(), [&](const Violation& v) {
    return v.room == room && v.at == at && v.rule == rule && v.what.find(part) != std::string::npos;
  });
}

// The shipped room data with one room's source replaced by a fixture.
std::string ShippedWith(const std::string& fixture) {
  const roomc::SourceFile replacement = world_test::Fixture(fixture);
  std::vector<roomc::Room> rooms;
  std::vector<std::string> errors;
  roomc::ParseSource(replacement, rooms, errors);
  EXPECT_EQ(rooms.size(), 1u);
  // The shipped file to drop is found by the room number inside the fixture, since fixtures are
  // named after their fault. Numbers are padded to three digits: room 91 gives room_091.txt.
  const std::string replaced = "room_" +
                               std::string(3 - std::to_string(rooms[0].number).size(), '0') +
                               std::to_string(rooms[0].number) + ".txt";
  std::vector<roomc::SourceFile> sources;
  for (auto& s : world_test::ShippedSources()) {
    if (s.name != replaced) sources.push_back(std::move(s));
  }
  // The replacement goes last whatever its number, so this relies on Compile not taking the room
  // order from the list.
  sources.push_back(replacement);
  const roomc::CompileResult result = roomc::Compile(sources);
  EXPECT_TRUE(result.errors.empty());
  return result.bytes;
}

// Read on the first call and kept for the whole run. Callers that change bytes must copy the
// string first.
const std::string& ShippedFile() {
  static const std::string bytes = world_test::ReadFile(KESTRO_VRIMDAT);
  return bytes;
}

// Every rule, so that a broken room is caught whatever rule it breaks.
const CheckReport& ShippedReport() {
  // The full check runs once, and its report serves both the shipped-world test and each
  // BrokenRoom case.
  static const CheckReport report = world::CheckWorld(ShippedFile(), ShippedIntended());
  return report;
}

TEST(WorldCheck, ShippedWorldHoldsEveryRule) {
  const CheckReport& report = ShippedReport();
  EXPECT_TRUE(report.violations.empty()) << Joined(report.violations);
  // The rooms are numbered 0 to 102, and the check must get into each of them.
  EXPECT_EQ(report.rooms_entered, 103);
}

// Without its marks, the doors that the shipped maps themselves hold are accidents.
TEST(WorldCheck, UnmarkedDoorsOfTheMapAreAccidents) {
  CheckOptions only5;
  // Clearing the set first leaves rule 5 as the only one checked.
  only5.rules.reset();
  only5.rules.set(5);
  const CheckReport report = world::CheckWorld(ShippedFile(), {}, only5);
  // Exactly three, and the loop below finds three different ones, so no other violation can hide
  // here.
  EXPECT_EQ(report.violations.size(), 3u) << Joined(report.violations);
  for (const auto& [room, at] : {std::pair{5, Spot{2, 11}}, {14, {1, 11}}, {98, {14, 11}}}) {
    EXPECT_TRUE(
        Has(report.violations, room, at, 5, "205 (\xE2\x95\x90) is taken by the game (a message)"))
        << Joined(report.violations);
  }
}

// One faulty fixture and the violation it must cause; `at` is row, then column, and `what` is a
// fragment of the message.
struct Broken {
  const char* fixture;
  int room;
  Spot at;
  int rule;
  const char* what;
};

// Two fixtures break rule 4 in different ways, so the message text is needed to tell which fault
// was caught.
constexpr Broken kBroken[] = {
    {"open_edge.txt", 0, {7, 30}, 2, "open edge east without an exit"},
    {"doorway_onto_wall.txt", 1, {9, 1}, 3, "leads onto a wall: room 35 (9, 30)"},
    {"walled_in_item.txt", 4, {4, 11}, 4, "character 238 (\xCE\xB5) that room entry draws"},
    {"pocket.txt", 91, {5, 10}, 4, "arrives here in a pocket with no way on"},
    {"stray_mine.txt", 0, {8, 15}, 5, "taken by the game (a mine (a life lost))"},
};

class BrokenRoom : public testing::TestWithParam<Broken> {};

TEST_P(BrokenRoom, IsRejectedWithItsRule) {
  const Broken& b = GetParam();
  const CheckReport report = world::CheckWorld(ShippedWith(b.fixture), ShippedIntended());
  EXPECT_TRUE(Has(report.violations, b.room, b.at, b.rule, b.what)) << Joined(report.violations);
  // The unchanged world must have no such violation at this cell, which proves that the fixture
  // brought it in.
  EXPECT_FALSE(Has(ShippedReport().violations, b.room, b.at, b.rule, ""));
}

INSTANTIATE_TEST_SUITE_P(WorldCheck, BrokenRoom, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& info) {
                           std::string name = info.param.fixture;
                           // GoogleTest allows no dots in test names, so the extension is cut off,
                           // and the underscores go too: open_edge.txt becomes openedge.
                           name.erase(name.find('.'));
                           std::erase(name, '_');
                           return name;
                         });

// Room 3's record: its number, then its 14 quoted rows; `row` counts from 1.
std::size_t RowStart(const std::string& bytes, int room, int row) {
  // Room numbers start at 0, so room 3 lies behind three line ends. Each `,"` then opens a row,
  // and the result is the offset of the row's first character. Row 0 gives the start of the record
  // itself.
  std::size_t pos = 0;
  for (int r = 0; r < room; ++r) pos = bytes.find("\r\n", pos) + 2;
  for (int r = 0; r < row; ++r) pos = bytes.find(",\"", pos) + 2;
  return pos;
}

TEST(WorldCheck, RowOf29ShiftsTheRoomAndIsNamed) {
  std::string bytes = ShippedFile();
  // Removes the sixth character of row 7, which leaves that row 29 characters long.
  bytes.erase(RowStart(bytes, 3, 7) + 5, 1);
  const world::RoomFile file = world::ReadRoomFile(bytes);
  ASSERT_EQ(file.violations.size(), 1u) << Joined(file.violations);
  EXPECT_TRUE(Has(file.violations, 3, {7, 1}, 1, "row 7 holds 29 characters"));
  // 14 rows of 30 make 420 cells; the damaged room is one short, while the next room must still be
  // complete.
  EXPECT_EQ(file.maps[3].size(), 419u);
  EXPECT_EQ(file.maps[4].size(), 420u);
}

TEST(WorldCheck, QuoteInARowIsNamed) {
  std::string bytes = ShippedFile();
  // Overwrites the twelfth character of row 4, so the file keeps its length and only the quoting
  // is disturbed.
  bytes[RowStart(bytes, 8, 4) + 11] = '"';
  const world::RoomFile file = world::ReadRoomFile(bytes);
  // Has() is not used because it would demand a particular cell; here only room, rule and message
  // count.
  EXPECT_TRUE(std::any_of(file.violations.begin(), file.violations.end(), [](const Violation& v) {
    return v.room == 8 && v.rule == 1 && v.what.find("a row holds a quote") != std::string::npos;
  })) << Joined(file.violations);
}

TEST(WorldCheck, ShortFileStopsTheCheck) {
  // Cutting at the start of record 102 keeps records 0 to 101, so 102 is the first room missing.
  const std::string bytes = ShippedFile().substr(0, RowStart(ShippedFile(), 102, 0));
  const CheckReport report = world::CheckWorld(bytes, {});
  ASSERT_EQ(report.violations.size(), 2u) << Joined(report.violations);
  EXPECT_EQ(report.violations[0].Text(),
            "room 102: rule 1: the file ends before this room; it holds 102 records");
  EXPECT_NE(report.violations[1].what.find("start-up does not get through"), std::string::npos);
}

TEST(WorldCheck, IntendedMarksNameRoomCellAndGlyph) {
  std::vector<std::string> errors;
  const auto marks = world::ReadIntended(
      "# comment\n5 2 11 \xE2\x95\x90  door to room 31\n\n7 1 1 xy two glyphs\n200 1 1 x\n",
      errors);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].room, 5);
  EXPECT_EQ(marks[0].at, (Spot{2, 11}));
  // The glyph is three bytes in UTF-8 but is stored as its single code page 437 byte.
  EXPECT_EQ(marks[0].ch, 205);
  EXPECT_EQ(errors, (std::vector<std::string>{"line 4: not one glyph of code page 437",
                                              "line 5: no such room or cell"}));
}

TEST(WorldCheck, AMarkThatTheMapDoesNotHoldIsAViolation) {
  // The door of room 14 is at row 1, column 11, so this mark is one column off. The real door is
  // then unmarked as well, which is why the test looks for one violation and does not count them.
  world::Intended wrong{14, {1, 12}, 205, "not where the door is"};
  const CheckReport report = world::CheckWorld(ShippedFile(), {wrong});
  EXPECT_TRUE(Has(report.violations, 14, {1, 12}, 5, "marked intended as character 205"))
      << Joined(report.violations);
}

}  // namespace
