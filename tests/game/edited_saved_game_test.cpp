// Saved games edited by hand: numbers far out of range, negative, fractional or no number at
// all, and files that end before the last field. Each gives the game's normal behaviour or a
// run-time error report, promptly, in both builds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <set>

#include "common/number.hpp"
#include "tests/game/game_fixture.hpp"
#include "tests/game/watched_run.hpp"

namespace game_test {
namespace {

using game::BuildKind;

constexpr char kIllegalFunctionCall[] = "error Illegal function call";
constexpr char kSubscriptOutOfRange[] = "error Subscript out of range";
constexpr char kOutOfStringSpace[] = "error Out of string space";
constexpr char kInputPastEnd[] = "error Input past end of file";

// Field numbers of the saved game, 1 first.
constexpr int kFieldL = 32;
constexpr int kFieldH = 33;
constexpr int kFieldLIVES = 34;
constexpr int kFieldSC = 37;
constexpr int kFieldNR = 57;
constexpr int kFieldMAN = 58;
constexpr int kFieldVERLETZ = 62;
constexpr int kFieldDND = 63;
constexpr int kFieldRAUMOCOL = 64;

// The 64 numbers of a new game in room `nr` at (l, h) as SaveGame writes them, with some fields
// replaced by the given texts.
std::vector<std::string> Fields(const std::map<int, std::string>& edits, int nr = 0, int l = 13,
                                int h = 13) {
  const game::GameState s = Folder::NewGameAt(nr, l, h);
  std::vector<std::string> fields;
  for (auto field : game::kSavedFields) fields.push_back(common::NumberDigits(s.*field));
  for (const auto& [field, text] : edits) fields.at(field - 1) = text;
  return fields;
}

std::string SavedFile(const std::vector<std::string>& fields) {
  std::string numbers;
  for (const auto& f : fields) numbers += (numbers.empty() ? "" : ",") + f;
  return "\"\x05\"\r\n" + numbers + "\r\n";
}

// A run still going after this long hangs: the test program stops at once rather than grow.
constexpr auto kHang = std::chrono::seconds(20);

template <typename Run>
auto WithinTime(Run run) {
  auto result = std::async(std::launch::async, run);
  if (result.wait_for(kHang) == std::future_status::timeout) {
    std::fprintf(stderr, "the game hangs on an edited saved game\n");
    std::_Exit(EXIT_FAILURE);
  }
  return result.get();
}

std::set<std::string> Errors(const RunResult& run) {
  std::set<std::string> errors;
  for (const auto& e : run.events) {
    if (e.starts_with("error ")) errors.insert(e);
  }
  return errors;
}

// ---- the row of hearts ----

struct HeartsCase {
  const char* lives;
  int hearts;  // -1: the row would be longer than the platform's longest text
};
const HeartsCase kHeartsCases[] = {
    {"1E+30", -1},    {"16777216", -1}, {"32768", -1}, {"3E9", -1}, {"1e999", -1},
    {"32767", 32767}, {"2.5", 2},       {".5", 0},     {"-3", 0},   {"-1E+30", 0},
};

TEST(EditedSavedGame, HeartsForAnyCountOfLives) {
  for (auto build : kBuilds) {
    for (const HeartsCase& k : kHeartsCases) {
      SCOPED_TRACE(testing::Message()
                   << (build == BuildKind::kText ? "text " : "window ") << "LIVES " << k.lives);
      Folder folder;
      folder.SetFile("GAMEA.SAV", SavedFile(Fields({{kFieldLIVES, k.lives}})));
      const RunResult run = WithinTime([&] { return RunGame(folder, "", {.build = build}); });
      if (k.hearts < 0) {
        EXPECT_EQ(run.events, std::vector<std::string>{kOutOfStringSpace});
        continue;
      }
      EXPECT_EQ(run.events, std::vector<std::string>{"input exhausted"});
      const Frame& s = run.screen();
      if (k.hearts < 30) {
        EXPECT_EQ(s.Text(1, 46, k.hearts + 1), Repeat(k.hearts, '\x03') + " ");
      } else {
        // The row runs on over the whole screen; the frames and the room are drawn over it.
        EXPECT_EQ(s.Text(24, 1, 80), Repeat(80, '\x03'));
        EXPECT_EQ(s.Char(13, 13), 5);
      }
    }
  }
}

TEST(EditedSavedGame, WindowedBuildGoesOnWithTheLongestRowOfHearts) {
  Folder folder;
  folder.SetFile("GAMEA.SAV", SavedFile(Fields({{kFieldLIVES, "1E+30"}})));
  const WatchedRun run = WithinTime(
      [&] { return RunWatched(folder, "\"8\"", {.build = BuildKind::kWindow, .go_on = true}); });
  EXPECT_EQ(run.Count(kOutOfStringSpace), 1);
  EXPECT_EQ(run.events.back(), "input exhausted");
  EXPECT_EQ(run.screen().Text(25, 1, 80), Repeat(80, '\x03'));
  // Play goes on: the figure moved up.
  EXPECT_EQ(run.screen().Char(12, 13), 5);
}

// ---- numbers that become a row, a column, a colour or a room ----

struct ArgumentCase {
  const char* what;
  std::map<int, std::string> edits;
  const char* error;  // nullptr: normal play
  int nr = 0, l = 13, h = 13;
};
const ArgumentCase kArgumentCases[] = {
    {"row 1E30", {{kFieldL, "1E+30"}}, kIllegalFunctionCall},
    {"row -1E30", {{kFieldL, "-1E+30"}}, kIllegalFunctionCall},
    {"row 3E9", {{kFieldL, "3E9"}}, kIllegalFunctionCall},
    {"row beyond the float range", {{kFieldL, "1D999"}}, kIllegalFunctionCall},
    {"row NaN: no number, read as 0", {{kFieldL, "NaN"}}, kIllegalFunctionCall},
    {"column 3E9", {{kFieldH, "3E9"}}, kIllegalFunctionCall},
    {"column -3E9", {{kFieldH, "-3E9"}}, kIllegalFunctionCall},
    {"column 32768", {{kFieldH, "32768"}}, kIllegalFunctionCall},
    {"column -32769", {{kFieldH, "-32769"}}, kIllegalFunctionCall},
    {"colour 1E30", {{kFieldMAN, "1E+30"}}, kIllegalFunctionCall},
    {"colour -3E9", {{kFieldMAN, "-3E9"}}, kIllegalFunctionCall},
    {"colour 1E30 walking into the labyrinth",
     {{kFieldMAN, "1E+30"}},
     kIllegalFunctionCall,
     52,
     4,
     5},
    {"room 1E30", {{kFieldNR, "1E+30"}}, kSubscriptOutOfRange},
    {"room -1E30", {{kFieldNR, "-1E+30"}}, kSubscriptOutOfRange},
    {"room 3E9", {{kFieldNR, "3E9"}}, kSubscriptOutOfRange},
    {"room NaN: no number, read as 0", {{kFieldNR, "nan"}}, nullptr},
    {"silver coins 1E30", {{kFieldSC, "1E+30"}}, nullptr},
    {"demon power 1E30", {{kFieldVERLETZ, "1E+30"}}, nullptr},
    {"demon speed 1E30", {{kFieldDND, "1E+30"}}, nullptr},
    {"demon speed -1E30", {{kFieldDND, "-1E+30"}}, nullptr},
    {"room colour 1E30", {{kFieldRAUMOCOL, "1E+30"}}, nullptr},
};

TEST(EditedSavedGame, HugeNumbersGiveTheRunTimeErrorOfTheirUse) {
  // Both builds end at the report; the windowed build gone on with goes through more of the
  // game with the same number, and meets the same report wherever it is used.
  struct Mode {
    BuildKind build;
    bool go_on;
  };
  for (const Mode mode : {Mode{BuildKind::kText, false}, Mode{BuildKind::kWindow, false},
                          Mode{BuildKind::kWindow, true}}) {
    for (const ArgumentCase& k : kArgumentCases) {
      SCOPED_TRACE(testing::Message() << (mode.build == BuildKind::kText ? "text " : "window ")
                                      << (mode.go_on ? "going on: " : "") << k.what);
      Folder folder;
      folder.SetFile("GAMEA.SAV", SavedFile(Fields(k.edits, k.nr, k.l, k.h)));
      // Up, down, left, down: in room 52 from (4, 5) the step left walks into the labyrinth.
      const WatchedRun run = WithinTime([&] {
        return RunWatched(folder, "\"8\" \"2\" \"4\" \"2\"",
                          {.build = mode.build, .idle_ms = 50, .go_on = mode.go_on});
      });
      if (!k.error) {
        EXPECT_EQ(run.events.back(), "input exhausted");
        EXPECT_EQ(Errors(run), std::set<std::string>{});
      } else if (!mode.go_on) {
        EXPECT_EQ(run.events, std::vector<std::string>{k.error});
      } else {
        EXPECT_EQ(Errors(run), std::set<std::string>{k.error});
        // A row out of the field may also lead through an edge of the room that has no exit,
        // to the internal-error screen and the end.
        EXPECT_TRUE(run.events.back() == "input exhausted" || run.events.back() == "end");
      }
    }
  }
}

// ---- a saved game that ends early ----

TEST(EditedSavedGame, ShortFileIsReportedOnceAtTheFirstMissingField) {
  // The 64 numbers are one input statement: the field it stops at becomes 0, the later ones
  // keep what start-up gave them.
  struct Case {
    int numbers;
    BuildKind build;
  };
  for (const Case k : {Case{40, BuildKind::kWindow}, Case{61, BuildKind::kWindow},
                       Case{40, BuildKind::kText}, Case{63, BuildKind::kText}}) {
    SCOPED_TRACE(testing::Message()
                 << k.numbers << " numbers, " << (k.build == BuildKind::kText ? "text" : "window"));
    std::vector<std::string> fields = Fields({{kFieldL, "7"}, {kFieldH, "9"}, {kFieldSC, "3"}});
    fields.resize(static_cast<std::size_t>(k.numbers));
    Folder folder;
    folder.SetFile("GAMEA.SAV", SavedFile(fields));
    // The last key answers the windowed build's end prompt.
    const WatchedRun run = WithinTime([&] {
      return RunWatched(folder, "\"8\"" + std::string(kSave) + " ENTER",
                        {.build = k.build, .go_on = true});
    });
    EXPECT_EQ(run.Count(kInputPastEnd), 1);
    if (k.build == BuildKind::kText) {
      // The text-mode report ends the program.
      EXPECT_EQ(run.events, std::vector<std::string>{kInputPastEnd});
      continue;
    }
    EXPECT_EQ(run.events.back(), "end");
    ASSERT_TRUE(run.has_saved);
    const game::GameState& s = run.saved;
    // Read before the end; the figure moved up one row before the save.
    EXPECT_EQ(s.L, 6);
    EXPECT_EQ(s.H, 9);
    EXPECT_EQ(s.SC, 3);
    // Not read: room 0 and colour 0 as the program started with them, the demon power and
    // speed as start-up set them; only the field the read stopped at became 0.
    EXPECT_EQ(s.NR, 0);
    EXPECT_EQ(s.MAN, k.numbers >= 58 ? 14 : 0);
    EXPECT_EQ(s.VERLETZ, k.numbers == 61 ? 0 : 5);
    EXPECT_EQ(s.DND, 4);
    EXPECT_EQ(s.RAUMOCOL, 0);
  }
}

}  // namespace
}  // namespace game_test
