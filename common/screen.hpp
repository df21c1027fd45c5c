#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace common {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// One cell as text-mode memory holds it: the code page 437 byte and its colour.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;  // 0-15, 16-31 the same colours blinking
  std::uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

// The 80x25 character screen. Rows and columns count from 1. It knows nothing of validity
// checks: the console rejects bad positions and colours before they get here.
class CharacterScreen {
 public:
  CharacterScreen() { Clear(); }

  void Clear();
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  void Set(int row, int column, Cell cell);

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_ > kColumns ? kColumns : column_; }
  // True after a character went into column 80: the next one goes to the next row.
  bool wrap_pending() const { return column_ > kColumns; }
  void MoveCursor(int row, int column);
  void SetColours(int fg, int bg);
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  // Writes code page 437 bytes at the cursor. A character after column 80 goes to column 1 of the
  // next row; a line end moves to column 1 of the next row, so a text that fills column 80 and
  // ends its line adds no empty row. The screen never scrolls: past row 25 the cursor stays there.
  void Print(std::string_view bytes, bool line_end);

  // Bumped by every change, so a backend can tell whether to present again.
  std::uint64_t version() const { return version_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void NextRow();

  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;  // kColumns + 1 while a wrap is pending
  int fg_ = 7;
  int bg_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace common
