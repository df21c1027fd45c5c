#include "finale/closing_screens.hpp"

#include <cmath>
#include <string>

#include "common/empty_count.hpp"

namespace finale {
namespace {

constexpr char kWinLine[] = "  *-*-*-*-*-*-*-*-*-* ! YOU DID IT ! *-*-*-*-*-*-*-*-*-*";
constexpr char kWinKeyLine[] = "*-*-*-*-*-*-* ! PRESS ANY KEY ! *-*-*-*-*-*-* ";
constexpr char kOutOfTimeLine[] = "  *-*-*-*-*-*-*-*-*-* ! OUT OF TIME ! *-*-*-*-*-*-*-*-*-*";
constexpr char kOutOfTimeKeyLine[] = "     *-*-*-*-*-*-*-* ! PRESS ANY KEY ! *-*-*-*-*-*-*-*";

// Both announcements sit in the same box over the top of the maze.
constexpr int kBoxRow = 5;
constexpr int kBoxColumn = 10;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 4;

// The siren: sweeps from its floor upward in steps, up to a ceiling that itself climbs for a
// while and then falls again.
constexpr float kSirenFloor = 500;
constexpr float kSirenStep = 30;
constexpr float kSirenStartCeiling = 1000;
constexpr int kSirenTurn = 1000;  // ceiling steps before the ceiling turns
constexpr float kSirenToneTicks = 0.1f;

// The wipe's strips: four columns from each side and one row from top and bottom per pass, until
// the rows meet in the middle.
constexpr int kWipeStrip = 4;
constexpr int kWipeLastRow = 23;
constexpr int kWipeMiddleRow = 12;
// The empty count between passes, so the wipe can be seen closing in.
constexpr int kWipePassCountSteps = 100;

void Print(common::Console& console, int row, int column, const std::string& text, bool line_end) {
  console.Locate(row, column);
  console.PrintText(text, line_end);
}

}  // namespace

void DrawBox(common::Console& console, int row, int column, int width, int height) {
  const std::string rule(width - 2, '\xCD');
  Print(console, row, column, '\xC9' + rule + '\xBB', true);
  const std::string inside = '\xBA' + std::string(width - 2, ' ') + '\xBA';
  for (int r = row + 1; r <= row + height - 2; ++r) Print(console, r, column, inside, true);
  Print(console, row + height - 1, column, '\xC8' + rule + '\xBC', true);
}

void WinScreen(common::Console& console) {
  DrawBox(console, kBoxRow, kBoxColumn, kBoxWidth, kBoxHeight);
  console.SetColour(26, 0);
  Print(console, 6, 11, kWinLine, false);

  float SirenFrequency = kSirenFloor;
  float SirenCeiling = kSirenStartCeiling;
  char SirenDirection = '+';
  int SirenCount = 0;

  // Never seeded: the same colour on every run, black on black among the possible ones.
  console.SetColour(static_cast<int>(std::lrint(console.RandomNumber() * 10)), 0);
  Print(console, 7, 17, kWinKeyLine, false);

  for (;;) {
    console.PlayTone(SirenFrequency, kSirenToneTicks);
    SirenFrequency += kSirenStep;
    if (SirenFrequency > SirenCeiling) SirenFrequency = kSirenFloor;
    if (SirenDirection == '+') {
      SirenCeiling += 1;
      if (++SirenCount == kSirenTurn) {
        SirenDirection = '-';
        SirenCount = 0;
      }
    }
    // Not an else: a ceiling that has just turned already falls on this pass.
    if (SirenDirection == '-') {
      SirenCeiling -= 1;
      if (++SirenCount == kSirenTurn) {
        SirenDirection = '+';
        SirenCount = 0;
      }
    }
    if (!console.PollKey().empty()) ClosingWipe(console);
  }
}

void OutOfTimeScreen(common::Console& console) {
  DrawBox(console, kBoxRow, kBoxColumn, kBoxWidth, kBoxHeight);
  console.SetColour(26, 0);
  Print(console, 6, 11, kOutOfTimeLine, false);
  console.SetColour(12, 0);
  Print(console, 7, 11, kOutOfTimeKeyLine, false);
  console.WaitKey();
  ClosingWipe(console);
}

void ClosingWipe(common::Console& console) {
  // Blanks in whatever colour the screen left; only the background is sure to be black.
  const std::string side(kWipeStrip, ' ');
  const std::string whole_row(common::kColumns, ' ');
  int left = 1;
  int right = common::kColumns - kWipeStrip + 1;
  int top = 1;
  int bottom = kWipeLastRow;
  for (;;) {
    for (int row = 1; row <= kWipeLastRow; ++row) {
      Print(console, row, left, side, false);
      Print(console, row, right, side, false);
    }
    Print(console, top, 1, whole_row, false);
    Print(console, bottom, 1, whole_row, false);
    console.Pause(common::EmptyCountMs(kWipePassCountSteps));
    left += kWipeStrip;
    right -= kWipeStrip;
    ++top;
    --bottom;
    if (top == kWipeMiddleRow) {
      console.CloseAllFiles();
      console.SetColour(7, 0);
      console.EndProgram();
    }
  }
}

}  // namespace finale
