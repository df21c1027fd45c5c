#include "finale/zarpelo.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/exist.hpp"
#include "finale/closing_screens.hpp"
#include "finale/file_code.hpp"

namespace finale {
namespace {

// The program's module state, under its own names.
struct FinaleState {
  std::string ExpectedFileCode;
  std::string FileCode;
  std::array<std::string, kMazeRows> MazeRow;
  std::string Trailer;
  std::array<std::string, kMazeRows> MazeLine;
  int MoveBudget = 0;
  int PlayerRow = 0;
  int PlayerColumn = 0;
};

constexpr char kProgramFile[] = "ZARPELO.TRF";
constexpr char kMazeFile[] = "ZARPELO.DAT";
constexpr int kStartBudget = 218;
constexpr int kStartRow = 2;
constexpr int kStartColumn = 2;
constexpr int kExitRow = 2;
constexpr int kExitColumn = 78;
constexpr int kTimeRow = 23;
constexpr int kTimeColumn = 30;
constexpr char kFigure[] = "\x05";
constexpr int kExitChar = 'Z';
constexpr int kBlank = ' ';
constexpr int kOutsideScreen = -1;
// "DRÜCKEN", with the Ü of code page 437.
constexpr char kPressKeyToEnd[] =
    "BITTE EINE TASTE ZUM BEENDEN DR\x9A"
    "CKEN";

// What each cell code of a maze row draws; any other character draws nothing.
struct CellGlyph {
  char code;
  char glyph;
};
constexpr CellGlyph kCellGlyphs[] = {
    {kWallCode, '\xB2'},
    {kFloorCode, ' '},
};

// Arrow keys arrive as the zero byte and their scan code; they steer like the digits.
struct ArrowKey {
  std::uint8_t scan;
  char key;
};
constexpr ArrowKey kArrowKeys[] = {{75, '4'}, {72, '8'}, {77, '6'}, {80, '2'}};

struct Move {
  char key;
  int rows;
  int columns;
};
constexpr Move kMoves[] = {{'8', -1, 0}, {'2', 1, 0}, {'4', 0, -1}, {'6', 0, 1}};

std::string BuildMazeLine(std::string_view maze_row) {
  std::string line;
  const auto used = maze_row.substr(0, kMazeColumns);
  for (const char c : used) {
    for (const auto& cell : kCellGlyphs) {
      if (c == cell.code) line.push_back(cell.glyph);
    }
  }
  return line;
}

std::string MoveKey(std::string key) {
  if (key.size() != 2) return key;
  for (const auto& arrow : kArrowKeys) {
    if (static_cast<std::uint8_t>(key[1]) == arrow.scan) return std::string(1, arrow.key);
  }
  return key;
}

const Move* FindMove(const std::string& key) {
  for (const auto& move : kMoves) {
    if (key.size() == 1 && key[0] == move.key) return &move;
  }
  return nullptr;
}

// The screen is the only map of the walls. A cell beyond its edge (only a maze open at the edge
// leads there) holds nothing one can step on.
int CellAt(common::Console& console, int row, int column) {
  if (row < 1 || row > common::kRows || column < 1 || column > common::kColumns) {
    return kOutsideScreen;
  }
  return console.ScreenCharAt(row, column);
}

[[noreturn]] void ErrorScreenAndEnd(common::Console& console) {
  console.ClearScreen();
  console.PrintText("FALSCHER DATEICODE", true);
  console.PrintText(kPressKeyToEnd, true);
  console.WaitKey();
  console.SetColour(7, 0);
  console.CloseAllFiles();
  console.EndProgram();
}

[[noreturn]] void MazeRun(common::Console& console, FinaleState& s) {
  for (;;) {
    console.SetColour(12, 0);
    console.Locate(s.PlayerRow, s.PlayerColumn);
    console.PrintText(kFigure, false);
    console.Locate(kTimeRow, kTimeColumn);
    console.PrintText("TIME: ", false);
    console.PrintNumber(static_cast<float>(s.MoveBudget), true);
    if (s.MoveBudget == 0) OutOfTimeScreen(console);

    // Keys that move nothing cost nothing and redraw nothing.
    const Move* move = nullptr;
    while (!move) {
      const std::string key = MoveKey(console.PollKey());
      // The exit opens only to a step left from the cell beside it.
      if (key == "4" && CellAt(console, s.PlayerRow, s.PlayerColumn - 1) == kExitChar) {
        WinScreen(console);
      }
      move = FindMove(key);
    }
    const int row = s.PlayerRow + move->rows;
    const int column = s.PlayerColumn + move->columns;
    if (CellAt(console, row, column) == kBlank) {
      console.Locate(s.PlayerRow, s.PlayerColumn);
      console.PrintText(" ", false);
      s.PlayerRow = row;
      s.PlayerColumn = column;
      s.MoveBudget -= 1;
    } else {
      s.MoveBudget -= 1;
      console.PlayTone(37, 1);
    }
  }
}

}  // namespace

void FinaleMain(common::Console& console) {
  float EXISTERGBNS = 0;
  common::EXIST(console, kProgramFile, EXISTERGBNS);
  if (EXISTERGBNS == 0) console.EndProgram();

  console.ClearScreen();
  console.PrintText("PLEASE WAIT...", true);

  FinaleState s;
  s.ExpectedFileCode = BuildExpectedFileCode();

  console.OpenFile(kMazeFile, common::Console::FileMode::kInput);
  s.FileCode = console.ReadTextField();
  for (auto& row : s.MazeRow) row = console.ReadTextField();
  s.Trailer = console.ReadTextField();
  console.CloseAllFiles();

  if (s.FileCode != s.ExpectedFileCode || s.Trailer != BuildTrailer()) {
    ErrorScreenAndEnd(console);
  }

  // Drawn over what is there: a short first row leaves part of the waiting message.
  for (int r = 0; r < kMazeRows; ++r) s.MazeLine[r] = BuildMazeLine(s.MazeRow[r]);
  console.SetColour(10, 0);
  for (int r = 0; r < kMazeRows; ++r) {
    console.Locate(r + 1, 1);
    console.PrintText(s.MazeLine[r], true);
  }

  console.SetColour(7, 0);
  s.MoveBudget = kStartBudget;
  console.Locate(kExitRow, kExitColumn);
  console.PrintText("Z", true);
  s.PlayerRow = kStartRow;
  s.PlayerColumn = kStartColumn;
  MazeRun(console, s);
}

}  // namespace finale
