// Demons: the chase and its refusals, contacts and lives, and the pace of both builds' demon
// clocks in virtual time, across midnight and the tick wrap.
#include "game/demons.hpp"

#include <string>
#include <vector>

#include "game/demon_clock.hpp"
#include "tests/game/demon_rig.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {
namespace {

using game::BuildKind;

constexpr char kLifeTone[] = "tone 37 .5";

// ---- one call of MoveDemon ----

struct Bar {
  int row = 0;  // 0: none
  int column = 0;
  char ch = 0;
  int colour = 7;
};

struct ChaseCase {
  const char* what;
  int l, h;  // the player
  int y, x;  // the demon before the call
  Bar bar;   // a cell that is not blank
  int to_y, to_x;
  int contacts;
};

const ChaseCase kChaseCases[] = {
    {"1: above, left: up", 3, 10, 7, 14, {}, 6, 14, 0},
    {"2: above, right: up", 3, 16, 7, 14, {}, 6, 14, 0},
    {"3: below, left: down", 10, 10, 7, 14, {}, 8, 14, 0},
    {"4: below, right: down", 10, 16, 7, 14, {}, 8, 14, 0},
    {"5: straight above: up", 3, 14, 7, 14, {}, 6, 14, 0},
    {"6: straight below: down", 10, 14, 7, 14, {}, 8, 14, 0},
    {"7: same row, left: left", 7, 10, 7, 14, {}, 7, 13, 0},
    {"8: same row, right: right", 7, 20, 7, 14, {}, 7, 15, 0},
    {"onto the player's row and sideways in one call", 6, 10, 7, 14, {}, 6, 13, 0},
    {"up onto the row and right, next to the player", 6, 16, 7, 14, {}, 6, 15, 1},
    {"diagonal neighbour: up, sideways refused by the figure", 6, 15, 7, 14, {}, 6, 14, 1},
    {"diagonal neighbour below: down, then a contact", 8, 13, 7, 14, {}, 8, 14, 1},
    {"wall above: no sideways step instead", 3, 10, 7, 14, {6, 14, '\xB0'}, 7, 14, 0},
    {"wall beside on the player's row: stays", 7, 10, 7, 14, {7, 13, '\xB2'}, 7, 14, 0},
    {"a hidden marker bars like a wall", 7, 10, 7, 14, {7, 13, '\xAC', 0}, 7, 14, 0},
    {"an item bars", 3, 14, 7, 14, {6, 14, '\xC5', 30}, 7, 14, 0},
    {"a door bars", 10, 14, 7, 14, {8, 14, '\xCD', 12}, 7, 14, 0},
    {"player below: refused by the figure, a contact", 8, 14, 7, 14, {}, 7, 14, 1},
    {"player above", 6, 14, 7, 14, {}, 7, 14, 1},
    {"player left", 7, 13, 7, 14, {}, 7, 14, 1},
    {"player right", 7, 15, 7, 14, {}, 7, 14, 1},
    {"field corner", 1, 1, 2, 2, {}, 1, 2, 1},
    {"field corner, far side", 14, 30, 13, 29, {}, 14, 29, 1},
    {"on the player's cell: no step, no contact", 7, 14, 7, 14, {}, 7, 14, 0},
};

TEST(MoveDemon, ChasesOverBlankCellsOnly) {
  for (const ChaseCase& k : kChaseCases) {
    SCOPED_TRACE(k.what);
    DemonRig rig(BuildKind::kWindow);
    common::Console& c = rig.g.console;
    game::GameState& s = rig.g.state;
    c.SetColour(14, 0);
    c.Locate(k.l, k.h);
    c.PrintText("\x05", true);
    if (k.bar.row != 0) {
      c.SetColour(k.bar.colour, 0);
      c.Locate(k.bar.row, k.bar.column);
      c.PrintText(std::string(1, k.bar.ch), true);
    }
    c.SetColour(7, 0);
    s.L = static_cast<float>(k.l);
    s.H = static_cast<float>(k.h);
    s.DEMON = 1;
    s.DEMON_GLYPH = "\x02";
    s.DEMCOL = 13;
    s.DEMONY = static_cast<float>(k.y);
    s.DEMONX = static_cast<float>(k.x);
    s.VERLETZ = 5;
    s.LIVES = 20;

    game::MoveDemon(rig.g);

    EXPECT_EQ(s.DEMONY, k.to_y);
    EXPECT_EQ(s.DEMONX, k.to_x);
    EXPECT_EQ(s.VERV, k.contacts);
    EXPECT_EQ(s.LIVES, 20);
    EXPECT_EQ(rig.At(k.to_y, k.to_x).ch, 2);
    EXPECT_EQ(rig.At(k.to_y, k.to_x).fg, 13);
    if (k.to_y != k.y || k.to_x != k.x) {
      EXPECT_EQ(rig.At(k.y, k.x).ch, ' ');
    }
    if (k.bar.row != 0) {
      EXPECT_EQ(rig.At(k.bar.row, k.bar.column).ch, static_cast<unsigned char>(k.bar.ch));
    }
    if (k.to_y != k.l || k.to_x != k.h) {
      EXPECT_EQ(rig.At(k.l, k.h).ch, 5);
    }
    EXPECT_EQ(c.screen().fg(), 7);  // the colour in force again
    EXPECT_TRUE(rig.Events().empty());
  }
}

// The limit counts when the contact count reaches or passes it, so a power lowered below the
// count, or one with a fraction, still takes lives.
struct LimitCase {
  float VERLETZ;
  float verv_before;
  bool contact;
  bool life;
  float verv_after;
};

const LimitCase kLimitCases[] = {
    {5, 3, true, false, 4},  {5, 4, true, true, 0},       {5, 4, false, false, 4},
    {12, 11, true, true, 0}, {3, 2, true, true, 0},       {3, 4, false, false, 4},
    {3, 4, true, true, 0},   {10.5f, 9, true, false, 10}, {10.5f, 10, true, true, 0},
    {1, 0, true, true, 0},
};

TEST(MoveDemon, ContactsUpToTheLimitCostALife) {
  for (const LimitCase& k : kLimitCases) {
    SCOPED_TRACE(testing::Message() << "VERLETZ " << k.VERLETZ << ", VERV " << k.verv_before
                                    << (k.contact ? ", contact" : ", no contact"));
    DemonRig rig(BuildKind::kText);
    game::GameState& s = rig.g.state;
    s.L = 8;
    s.H = k.contact ? 14 : 20;
    rig.g.console.Locate(8, static_cast<int>(s.H));
    rig.g.console.PrintText("\x05", true);
    s.DEMON = 1;
    s.DEMON_GLYPH = "\xEB";
    s.DEMCOL = 7;
    s.DEMONY = 7;
    s.DEMONX = 14;
    s.VERLETZ = k.VERLETZ;
    s.VERV = k.verv_before;
    s.LIVES = 3;

    game::MoveDemon(rig.g);

    EXPECT_EQ(s.VERV, k.verv_after);
    EXPECT_EQ(rig.Count(kLifeTone), k.life ? 1 : 0);
    // Through LoseLife.
    EXPECT_EQ(s.LIVES, k.life ? 2 : 3);
  }
}

// ---- whole game: a saved game in room 17, whose demon (figure 1, colour 12) starts at
// (7, 14); room 17 leads north into room 18, whose demon starts at (7, 13) ----

constexpr int kDemonRoom = 17;

struct Start {
  int l;
  int h;
  float verletz = 5;
  float lives = 20;
  int room = kDemonRoom;
  float dnd = 0;  // 0: the build's default
};

void SaveStart(Folder& folder, BuildKind build, const Start& start) {
  game::GameState s = Folder::NewGame();
  s.NR = static_cast<float>(start.room);
  s.L = static_cast<float>(start.l);
  s.H = static_cast<float>(start.h);
  s.VERLETZ = start.verletz;
  s.LIVES = start.lives;
  s.DND = start.dnd != 0 ? start.dnd : build == BuildKind::kText ? 2 : 4;
  folder.SaveGame(s);
}

// How often `event` came before each frame.
std::vector<int> CountsAtFrames(const RunResult& run, std::string_view event) {
  std::vector<int> counts;
  int n = 0;
  for (const auto& line : run.lines) {
    if (line == event) ++n;
    if (line.starts_with("screen ")) counts.push_back(n);
  }
  return counts;
}

// The 64 numbers of the saved game; field 1 first.
std::vector<float> SavedNumbers(const Folder& folder) {
  const std::string file = folder.ReadFile("GAMEA.SAV");
  const auto start = file.find("\r\n");
  std::vector<float> numbers;
  if (start == std::string::npos) return numbers;
  std::string field;
  for (char ch : file.substr(start + 2)) {
    if (ch == ',' || ch == '\r') {
      numbers.push_back(std::stof(field));
      field.clear();
    } else if (ch != '\n') {
      field.push_back(ch);
    }
  }
  return numbers;
}
constexpr int kFieldLIVES = 34;

// A demon right above a standing player touches it at every firing; with VERLETZ 1 every
// firing costs a life and sounds the life tone, so the tones count the firings.
struct PaceCase {
  BuildKind build;
  const char* time;
  int ms;
  int firings;
  const char* why;
  float dnd = 0;  // the saved game's DND; 0: the build's default
};

const PaceCase kPaceCases[] = {
    {BuildKind::kWindow, "12:00:00", 1000, 4, "200 ms: every fourth clock step"},
    {BuildKind::kWindow, "12:00:00", 2000, 9, "200 ms: every fourth clock step"},
    {BuildKind::kText, "12:00:00", 1000, 9, "every second tick"},
    {BuildKind::kText, "12:00:00", 2000, 18, "every second tick"},
    {BuildKind::kWindow, "23:59:59", 2000, 8,
     "the deadline past the day's last reading starts again after midnight, one period late"},
    {BuildKind::kText, "23:59:59", 2000, 19,
     "the count starts again at 0: a step is due at once, then every second tick"},
    {BuildKind::kText, "00:30:00", 2000, 17,
     "from 32767 to -32768: the period starts again from the wrap"},
    {BuildKind::kText, "01:00:00", 2000, 18, "from -1 to 0 the count just goes on"},
    {BuildKind::kWindow, "12:00:00", 1000, 18, "50 ms: every clock step", 1},
    {BuildKind::kWindow, "12:00:00", 1000, 0, "1050 ms", 21},
    {BuildKind::kText, "12:00:00", 1000, 17, "the first period keeps the default 2 ticks", 1},
    {BuildKind::kText, "12:00:00", 1000, 1, "2 ticks, then 20", 20},
    {BuildKind::kText, "12:00:00", 2000, 2, "2 ticks, then 20", 20},
};

TEST(DemonPace, FiringsPerVirtualTimeInBothBuilds) {
  for (const PaceCase& k : kPaceCases) {
    SCOPED_TRACE(testing::Message() << (k.build == BuildKind::kText ? "text " : "window ") << k.time
                                    << " +" << k.ms << " ms: " << k.why);
    Folder folder;
    SaveStart(folder, k.build, {8, 14, 1, 40, kDemonRoom, k.dnd});
    const auto run =
        RunGame(folder, "WAIT:" + std::to_string(k.ms), {k.build, k.time, /*idle_ms=*/1});
    EXPECT_EQ(run.Count(kLifeTone), k.firings);
    // Not on the screen before its first step.
    EXPECT_EQ(run.screen().Char(7, 14), k.firings > 0 ? 1 : ' ');
    EXPECT_EQ(run.screen().Colour(7, 14), k.firings > 0 ? 12 : 7);
  }
}

// At the default power of 5 the demon over a standing player takes a life every fifth firing:
// about every 1.1 s in the windowed build, every 0.55 s in the text-mode build.
TEST(DemonPace, DefaultPowerTakesALifeEveryFifthFiring) {
  struct Case {
    BuildKind build;
    int first_life_ms;  // the fifth firing
  };
  for (const Case k : {Case{BuildKind::kWindow, 1099}, Case{BuildKind::kText, 549}}) {
    SCOPED_TRACE(k.build == BuildKind::kText ? "text" : "window");
    Folder folder;
    SaveStart(folder, k.build, {8, 14});
    const int t = k.first_life_ms;
    const auto run = RunGame(folder,
                             "WAIT:" + std::to_string(t - 5) + " SNAP WAIT:10 SNAP WAIT:" +
                                 std::to_string(2 * t - 10) + " SNAP F1 ENTER",
                             {k.build, "12:00:00", 1000});
    EXPECT_EQ(CountsAtFrames(run, kLifeTone), (std::vector<int>{0, 1, 3, 3}));
    const auto saved = SavedNumbers(folder);
    ASSERT_EQ(saved.size(), 64u);
    EXPECT_EQ(saved[kFieldLIVES - 1], 17);
  }
}

// Two rows below and two columns left of the player: up at the first firing, then up onto
// the player's row and right in one call, ending next to the player with its first contact.
TEST(DemonChase, DiagonalApproachEndsNextToThePlayer) {
  Folder folder;
  SaveStart(folder, BuildKind::kWindow, {5, 16, 1, 40});
  // Firings at 220 and 440 ms.
  const auto run =
      RunGame(folder, "WAIT:300 SNAP WAIT:200 SNAP", {BuildKind::kWindow, "12:00:00", 1});
  const Frame& first = run.frames[0];
  EXPECT_EQ(first.Char(6, 14), 1);
  EXPECT_EQ(first.Char(7, 14), ' ');
  const Frame& second = run.frames[1];
  EXPECT_EQ(second.Char(5, 15), 1);
  EXPECT_EQ(second.Char(6, 14), ' ');
  EXPECT_EQ(second.Char(5, 16), 5);
  EXPECT_EQ(CountsAtFrames(run, kLifeTone), (std::vector<int>{0, 1, 1}));
}

// Below and right of the player with a wall above it, the demon stays put, blank cells beside
// it or not.
TEST(DemonChase, WallAboveHoldsTheDemon) {
  for (BuildKind build : {BuildKind::kWindow, BuildKind::kText}) {
    Folder folder;
    folder.SetCell(kDemonRoom, 6, 14, kMapWall);
    SaveStart(folder, build, {3, 10});
    const auto run = RunGame(folder, "WAIT:2000 SNAP", {build});
    const Frame& s = run.screen();
    EXPECT_EQ(s.Char(7, 14), 1);
    EXPECT_EQ(s.Char(6, 14), 176);
    EXPECT_EQ(s.Char(7, 13), ' ');
    EXPECT_EQ(s.Char(3, 10), 5);
  }
}

// Three contacts with the demon of room 17 and two with the demon of room 18 cost one life:
// the count is not reset by room entry.
TEST(DemonContacts, AddUpAcrossRooms) {
  // In room 17 the demon climbs from row 7 to row 2 and touches the player in row 1 at its
  // firings 5, 6 and 7 (up to 1.54 s). The player goes north into room 18 at 1.6 s and stands
  // at (14, 14); that demon comes down from (7, 13) to (14, 13) at its seventh firing there
  // (3.08 s) and touches at it and at the eighth (3.30 s).
  Folder folder;
  SaveStart(folder, BuildKind::kWindow, {1, 14});
  const auto run = RunGame(folder, "WAIT:1600 UP SNAP WAIT:1580 SNAP WAIT:300 SNAP",
                           {BuildKind::kWindow, "12:00:00", 1});
  ASSERT_EQ(run.frames.size(), 4u);
  EXPECT_EQ(run.frames[0].Char(14, 14), 5);  // in room 18
  EXPECT_EQ(run.frames[1].Char(14, 13), 235);
  EXPECT_EQ(CountsAtFrames(run, kLifeTone), (std::vector<int>{0, 0, 1, 1}));
}

// The last life: the zero-lives test of the main loop ends the game, so no further contact
// costs anything.
TEST(DemonContacts, LastLifeEndsTheGame) {
  Folder folder;
  SaveStart(folder, BuildKind::kWindow, {8, 14, 5, 1});
  // One key answers the game-over message, the next the windowed end prompt.
  const auto run = RunGame(folder, "WAIT:3000 ENTER ENTER", {BuildKind::kWindow, "12:00:00", 1000});
  EXPECT_EQ(run.Count(kLifeTone), 1);
  EXPECT_TRUE(run.Has("end"));
}

// After a stay in a room without a demon the windowed build's deadline has long passed, so
// the demon of the next room steps on the first pass; the text-mode build keeps its clock
// close and steps within DND ticks of the entry. Until then the start cell shows the map.
TEST(DemonPace, FirstStepAfterAStayInADemonFreeRoom) {
  struct Case {
    BuildKind build;
    bool moved_at_once;
  };
  for (const Case k : {Case{BuildKind::kWindow, true}, Case{BuildKind::kText, false}}) {
    SCOPED_TRACE(k.build == BuildKind::kText ? "text" : "window");
    Folder folder;
    folder.SetCell(kDemonRoom, 7, 14, '\xFA');
    SaveStart(folder, k.build, {7, 30, 5, 20, 16});  // room 16 leads east into room 17
    const auto run =
        RunGame(folder, "WAIT:1000 RIGHT SNAP WAIT:1 SNAP WAIT:110 SNAP", {k.build, "12:00:00", 1});
    ASSERT_EQ(run.frames.size(), 4u);
    EXPECT_EQ(run.frames[0].Char(7, 1), 5);
    EXPECT_EQ(run.frames[0].Char(7, 14), 250);
    EXPECT_EQ(run.frames[1].Char(7, 13), k.moved_at_once ? 1 : ' ');
    EXPECT_EQ(run.frames[1].Char(7, 14), k.moved_at_once ? ' ' : 250);
    EXPECT_EQ(run.frames[2].Char(7, 13), 1);
    EXPECT_EQ(run.frames[2].Char(7, 14), ' ');
  }
}

// ---- the timer record itself ----

TEST(DemonTimer, ClearedRecordAndRearmFlag) {
  DemonRig rig(BuildKind::kWindow);
  common::Console& c = rig.g.console;
  game::ATTIMEOUTHELPERSTRUCT cleared;
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, cleared, 1), 0);
  c.Pause(5000);
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, cleared, 1), 0);
  EXPECT_EQ(cleared.DEADLINE, 0);
  EXPECT_EQ(cleared.PERIODMS, 0);

  game::ATTIMEOUTHELPERSTRUCT timer;
  game::ATTIMEOUTHELPERINIT(c, timer, 200);
  EXPECT_EQ(timer.ACTIVE, -1);
  EXPECT_EQ(timer.PERIODMS, 200);
  EXPECT_EQ(timer.DEADLINE, c.TimeOfDay() + 0.2f);
  const float deadline = timer.DEADLINE;
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, timer, 0), 0);
  c.Pause(250);
  // Without re-arming it stays fired.
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, timer, 0), -1);
  c.Pause(1000);
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, timer, 0), -1);
  EXPECT_EQ(timer.DEADLINE, deadline);
  // Re-armed from the moment of firing: periods that passed are not made up.
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, timer, 1), -1);
  EXPECT_EQ(timer.DEADLINE, c.TimeOfDay() + 0.2f);
  EXPECT_EQ(game::ATTIMEOUTHELPERISTIMEDOUT(c, timer, 1), 0);
}

}  // namespace
}  // namespace game_test
