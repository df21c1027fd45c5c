#pragma once

#include <array>

#include "common/screen.hpp"

namespace common {

// A real backend's own copy of the cells it shows.
using ShownCells = std::array<Cell, kRows * kColumns>;

// Takes the console's screen into `cells`. Returns whether any cell changed; `any_blink` tells
// whether a blinking colour is on screen, so the backend knows to keep the blink going.
inline bool TakeCells(const CharacterScreen& screen, ShownCells& cells, bool& any_blink) {
  bool changed = false;
  any_blink = false;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& mine = cells[(r - 1) * kColumns + (c - 1)];
      if (mine != cell) {
        mine = cell;
        changed = true;
      }
      any_blink = any_blink || cell.fg >= 16;
    }
  }
  return changed;
}

}  // namespace common
