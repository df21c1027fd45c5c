#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace finale {

// The maze file's own code: these 22 characters in order, then the end marker, which is no
// character. The file carries them twice. None of them is a double quote, a comma, a line end or
// byte 26, so the record reader keeps them inside the quoted field.
inline constexpr int kFileCodeEnd = -1;
// clang-format off
inline constexpr std::array<int, 23> kFileCodeTable = {
    'Z', 'a', 'R', '7', 'p', 'E', 'l', '0', 'q', 'M', 'x',
    '4', 'V', 'k', '=', 'T', 'w', '9', 'b', '&', 'j', 'H',
    kFileCodeEnd,
};
// clang-format on

// A code the record reader keeps inside a quoted field, and that reads plainly in the file.
constexpr bool KeptInQuotedField(int value) {
  return value >= 32 && value <= 126 && value != '"' && value != ',';
}

constexpr bool FileCodeTableIsSound() {
  for (std::size_t i = 0; i + 1 < kFileCodeTable.size(); ++i) {
    if (!KeptInQuotedField(kFileCodeTable[i])) return false;
  }
  return kFileCodeTable.back() == kFileCodeEnd;
}
static_assert(FileCodeTableIsSound());

// The last field of the maze file: ten of this character.
inline constexpr char kTrailerChar = '#';
inline constexpr int kTrailerLength = 10;
static_assert(KeptInQuotedField(kTrailerChar));

// Codes of a maze row's cells in the file.
inline constexpr char kWallCode = 1;
inline constexpr char kFloorCode = 2;

inline constexpr int kMazeRows = 20;
inline constexpr int kMazeColumns = 80;

// The file code as the file must carry it: the table's characters up to the end marker, twice.
inline std::string BuildExpectedFileCode() {
  std::string code;
  for (const int value : kFileCodeTable) {
    if (value == kFileCodeEnd) break;
    code.push_back(static_cast<char>(value));
  }
  return code + code;
}

inline std::string BuildTrailer() {
  return std::string(kTrailerLength, kTrailerChar);
}

}  // namespace finale
