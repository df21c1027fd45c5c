/*
 * Prepares the slot manager's screen once and then alternates between its menu and its modes. The
 * frame is drawn before the loop and not again, so the modes have to wipe only inside it. One
 * SlotManager lives through all rounds and carries the names and bar rows.
 */
#include "slots/merivalt.hpp"

#include <array>
#include <string_view>

#include "common/exist.hpp"
#include "slots/slot_manager.hpp"

namespace slots {
namespace {

// The position is that of the first character; a piece starting at column 78 reaches column 80.
struct CornerPiece {
  int row;
  int column;
  std::string_view codes;
};

// Drawn in this order; each piece is three characters.
constexpr std::array<CornerPiece, 8> kFrameCorners = {{
    {1, 1, "\xC9\xCD\xBB"},
    {2, 1, "\xC8\xCD\xCE"},
    {1, 78, "\xC9\xCD\xBB"},
    {2, 78, "\xCE\xCD\xBC"},
    {23, 1, "\xC8\xCD\xBC"},
    {22, 1, "\xC9\xCD\xCE"},
    {23, 78, "\xC8\xCD\xBC"},
    {22, 78, "\xCE\xCD\xBB"},
}};

constexpr std::string_view kFrameSide = "\xBA";
constexpr std::string_view kFrameLine = "\xCD";

void DrawFrame(common::Console& console) {
  for (const CornerPiece& piece : kFrameCorners) {
    console.Locate(piece.row, piece.column);
    console.PrintText(piece.codes, false);
  }
  // The sides join the corner pieces, which already cover rows 1, 2, 22 and 23.
  for (int row = 3; row <= 21; ++row) {
    for (const int column : {3, 78}) {
      console.Locate(row, column);
      console.PrintText(kFrameSide, false);
    }
  }
  for (int column = 4; column <= 77; ++column) {
    for (const int row : {2, 22}) {
      console.Locate(row, column);
      console.PrintText(kFrameLine, false);
    }
  }
}

}  // namespace

void SlotManagerMain(common::Console& console) {
  SlotManager manager(console);
  common::EXIST(console, "MERIVALT.TRF", manager.EXISTERGBNS);
  if (manager.EXISTERGBNS == 0) console.EndProgram();

  console.SetColour(14, 0);
  console.ClearScreen();
  console.Locate(1, 35);
  console.PrintText("- SELECT - ", false);
  DrawFrame(console);
  console.SetColour(10, 0);

  // SlotMenu runs in each round because a mode leaves the option rows wiped and may have changed
  // the name files.
  for (;;) {
    manager.SlotMenu();
    switch (manager.MenuLoop()) {
      case SlotManager::Mode::kRegister:
        manager.RegisterName();
        break;
      case SlotManager::Mode::kEliminate:
        manager.EliminateSlot();
        break;
    }
  }
}

}  // namespace slots
