// The maze as it ships: its compiled file, the shortest way through it against the budget, a
// walkthrough on the runner, and the compiler's refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <map>

#include "common/backends/headless_run.hpp"
#include "tests/finale/finale_rig.hpp"
#include "tools/replayer/programs.hpp"

namespace finale::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ShippedFile {
  std::string code;
  std::array<std::string, kMazeRows> rows;
  std::string trailer;
  bool more = false;  // anything after the trailer
};

ShippedFile ReadShipped() {
  const std::string bytes = ReadAll(KESTRO_MAZE_FILE);
  common::RecordReader reader(bytes);
  ShippedFile file;
  reader.ReadTextField(file.code);
  for (auto& row : file.rows) reader.ReadTextField(row);
  reader.ReadTextField(file.trailer);
  file.more = !reader.AtEnd();
  return file;
}

TEST(ShippedMaze, FileHoldsCodeRowsOfCellCodesAndTrailer) {
  const ShippedFile file = ReadShipped();
  EXPECT_EQ(file.code, BuildExpectedFileCode());
  EXPECT_EQ(file.trailer, BuildTrailer());
  EXPECT_FALSE(file.more);
  for (int r = 0; r < kMazeRows; ++r) {
    ASSERT_EQ(file.rows[r].size(), static_cast<std::size_t>(kMazeColumns)) << "row " << r + 1;
    for (const char c : file.rows[r]) ASSERT_TRUE(c == kWallCode || c == kFloorCode);
  }
}

// The fewest moves from the start to the cell beside the exit, over floor cells only. The exit's
// own cell does not count as floor: the finale draws the exit over it.
TEST(ShippedMaze, ShortestWayFitsTheBudget) {
  const ShippedFile file = ReadShipped();
  auto floor = [&](int row, int column) {
    return row >= 1 && row <= kMazeRows && column >= 1 && column <= kMazeColumns &&
           !(row == 2 && column == 78) && file.rows[row - 1][column - 1] == kFloorCode;
  };
  ASSERT_TRUE(floor(2, 2)) << "the start is a wall";
  ASSERT_TRUE(floor(2, 79)) << "the cell beside the exit is a wall";

  std::map<std::pair<int, int>, int> moves{{{2, 2}, 0}};
  std::deque<std::pair<int, int>> queue{{2, 2}};
  constexpr std::pair<int, int> kSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  while (!queue.empty()) {
    const auto [row, column] = queue.front();
    queue.pop_front();
    // Walls close the maze: no step can leave the screen or reach the rows below it.
    ASSERT_TRUE(row > 1 && row < kMazeRows && column > 1 && column < kMazeColumns)
        << "open at (" << row << ", " << column << ")";
    for (const auto& [dr, dc] : kSteps) {
      const std::pair next{row + dr, column + dc};
      if (floor(next.first, next.second) && !moves.contains(next)) {
        moves[next] = moves[{row, column}] + 1;
        queue.push_back(next);
      }
    }
  }
  ASSERT_TRUE(moves.contains({2, 79})) << "no way to the exit";
  const int shortest = moves[{2, 79}];
  // The budget of 218 shows 0 after the 218th move; the winning step itself costs nothing.
  EXPECT_LE(shortest, 217);
  // A careless player should not make it.
  EXPECT_GE(shortest, 180);
}

TEST(ShippedMaze, WalkthroughReachesTheExit) {
  Folder folder;
  folder.Write("ZARPELO.DAT", ReadAll(KESTRO_MAZE_FILE));
  std::string error;
  auto script = common::ParseKeyScript(ReadAll(KESTRO_WALKTHROUGH), &error);
  ASSERT_TRUE(script) << error;
  std::ostringstream out;
  common::HeadlessRunOptions options;
  options.folder = folder.path();
  ASSERT_TRUE(common::RunHeadless(replay::Programs(), "zarpelo", *script, options, out));

  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("tone ")) lines.push_back(line);
  }
  // The snapshot of the win box, then the end and the closing frame.
  ASSERT_GE(lines.size(), 52u);
  ASSERT_TRUE(lines[0].starts_with("screen "));
  EXPECT_NE(lines[6].find("! YOU DID IT !"), std::string::npos) << lines[6];
  EXPECT_EQ(lines[23].find("TIME:  0 "), std::string::npos) << lines[23];
  EXPECT_EQ(lines[52], "end");
}

TEST(MazeCompiler, RefusesMalformedSources) {
  Folder folder;
  const std::string wall_row = [] {
    std::string row;
    for (int c = 0; c < kMazeColumns; ++c) row += "\u2593";
    return row;
  }();
  std::string good;
  for (int r = 0; r < kMazeRows; ++r)
    good += (r == 1 ? "\u2593." + wall_row.substr(6) : wall_row) + "\n";
  const std::pair<std::string, std::string> cases[] = {
      {"good", good},
      {"short row", good.substr(0, good.size() - 4) + "\n"},
      {"long row", good.substr(0, good.size() - 1) + ".\n"},
      {"other glyph", "x" + good.substr(3)},
      {"too few rows", good.substr(wall_row.size() + 1)},
      {"too many rows", good + wall_row + "\n"},
  };
  for (const auto& [name, source] : cases) {
    SCOPED_TRACE(name);
    folder.Write("maze.txt", source);
    folder.Remove("OUT.DAT");
    const std::string command = std::string(KESTRO_MAZEC) + " " +
                                (folder.path() / "maze.txt").string() + " " +
                                (folder.path() / "OUT.DAT").string() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    if (name == "good") {
      ASSERT_EQ(status, 0);
      const std::string bytes = ReadAll(folder.path() / "OUT.DAT");
      std::vector<std::string> expected_rows(kMazeRows, std::string(kMazeColumns, '#'));
      expected_rows[1][1] = '.';
      EXPECT_EQ(bytes, MazeFile(expected_rows));
    } else {
      EXPECT_NE(status, 0);
      EXPECT_FALSE(folder.Has("OUT.DAT"));
    }
  }
}

}  // namespace
}  // namespace finale::testing
