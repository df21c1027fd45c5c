/*
 * Plays a whole recorded game without a display and judges it by its log. The test builds a game
 * folder under /tmp, feeds the parsed key script to the headless runner and collects the output in
 * a string. It then splits that output into lines, looks for the hand-over to the finale, and
 * converts the first logged screen to one byte per cell so that texts can be compared by row and
 * column.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/backends/headless_run.hpp"
#include "common/cp437.hpp"
#include "common/text_record.hpp"
#include "tests/world/shipped_rooms.hpp"
#include "tools/replayer/programs.hpp"

namespace {

namespace fs = std::filesystem;

// The walkthrough of tests/play, replayed as tools/replay runs it: a new game of the text-mode
// build through all 18 treasures to the finale gate, which hands over to the finale.
TEST(Walkthrough, NewGameToTheFinaleGate) {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/kestro-walk-XXXXXX";
  const fs::path folder = ::mkdtemp(name);
  const auto write = [&](const char* file, const std::string& bytes) {
    std::ofstream(folder / file, std::ios::binary) << bytes;
  };
  write("KESTRO.TRF", "KESTRO");
  write("ZARPELO.TRF", "ZARPELO");
  // AKTIV.GME holds the name, without its extension, of the save file written next.
  write("AKTIV.GME", common::EncodeRecord({std::string("GAMEA")}));
  write("GAMEA.SAV", common::EncodeRecord({std::string()}));
  write("VRIMDAT.TRF", world_test::ReadFile(KESTRO_VRIMDAT));
  std::string error;
  auto script = common::ParseKeyScript(world_test::ReadFile(KESTRO_WALKTHROUGH), &error);
  ASSERT_TRUE(script) << error;
  common::HeadlessRunOptions options;
  options.folder = folder;
  options.idle_ms = 100;
  std::ostringstream out;
  ASSERT_TRUE(common::RunHeadless(replay::Programs(), "kestro-text", *script, options, out));
  // The checks below read only the captured output, so the folder can go now.
  fs::remove_all(folder);

  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Both searches compare whole lines, not parts of them.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "run ZARPELO.TRF"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "input exhausted"), lines.end());
  const auto screen = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.starts_with("screen "); });
  // A screen is its heading line and 25 rows, hence 26. If no heading was found the difference is
  // 0, so this also guards the indexing below.
  ASSERT_GE(lines.end() - screen, 26);
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(common::Utf8ToCp437(screen[r]).value_or(""));
  // Rows and columns count from 1 as on the screen: at(4, 40, 5) reads rows[3].substr(39, 5),
  // where SWORD must stand.
  const auto at = [&](int row, int column, std::size_t length) {
    return rows[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                          length);
  };
  struct Name {
    int row;
    int column;
    const char* text;
  };
  const Name names[] = {
      {4, 40, "SWORD"},        {5, 40, "LAMP"},      {9, 40, "HAMMER"},
      {10, 40, "MAGIC BELT"},  {11, 40, "FOOD"},     {12, 40, "WOODEN BOX"},
      {14, 40, "MAGIC KEY"},   {4, 63, "WOOD"},      {5, 63, "HELMET"},
      {6, 63, "FANCY GOBLET"}, {7, 63, "HOURGLASS"}, {8, 63, "MAGIC WAND"},
      {9, 63, "SILVER BARS"},  {10, 63, "RUBYS"},    {11, 63, "RED CANDLE"},
      {12, 63, "BLUE CANDLE"}, {13, 63, "RED RING"}, {14, 63, "SHIELD"},
  };
  for (const Name& n : names) {
    EXPECT_EQ(at(n.row, n.column, std::string(n.text).size()), n.text);
  }
  // Lives to spare: at least the twenty of a new game.
  EXPECT_GE(std::count(rows[0].begin(), rows[0].end(), '\x03'), 20);
  // The room the gate stands in, not the internal-error screen.
  EXPECT_EQ(rows[0].find("FEHLER"), std::string::npos);
}

}  // namespace
