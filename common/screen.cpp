#include "common/screen.hpp"

namespace common {

void CharacterScreen::Clear() {
  for (auto& cell : cells_) {
    cell = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  }
  row_ = 1;
  column_ = 1;
  ++version_;
}

void CharacterScreen::Set(int row, int column, Cell cell) {
  // Writing what a cell already holds is no change: a loop that redraws the same figure on
  // every pass must still find the screen quiet.
  Cell& at = cells_[Index(row, column)];
  if (at == cell) return;
  at = cell;
  ++version_;
}

void CharacterScreen::MoveCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void CharacterScreen::SetColours(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
}

void CharacterScreen::NextRow() {
  column_ = 1;
  if (row_ < kRows) ++row_;
}

void CharacterScreen::Print(std::string_view bytes, bool line_end) {
  for (char c : bytes) {
    if (column_ > kColumns) NextRow();
    Set(row_, column_,
        Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(fg_),
             static_cast<std::uint8_t>(bg_)});
    ++column_;
  }
  if (line_end) NextRow();
}

}  // namespace common
