#pragma once

// roomc: the 103 room maps, written as UTF-8 text sources (data/rooms/), compiled into the
// byte-exact room data file "VRIMDAT.TRF".
//
// Source format (one or more rooms per file):
//   # a comment line (anywhere; also blank lines between rooms)
//   room 5
//   |<30 glyphs>|      14 row lines, row 1 first, each framed by a bar at both ends
// Every glyph is one cell, the Unicode glyph of a code page 437 byte (common/cp437).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roomc {

inline constexpr int kRoomCount = 103;
inline constexpr int kRows = 14;
inline constexpr int kColumns = 30;

struct SourceFile {
  std::string name;  // shown in messages
  std::string text;  // UTF-8
};

struct Room {
  int number = -1;
  std::array<std::string, kRows> rows;  // code page 437 bytes, kColumns each
  std::string file;
  int line = 0;  // line of the "room" header
};

// Parses one source file. Rooms go to rooms; every fault goes to errors as
// "<file>:<line>: room <n>, row <r>: <what>".
void ParseSource(const SourceFile& source, std::vector<Room>& rooms,
                 std::vector<std::string>& errors);

// The record layout: for each room in the given order, its number as a plain
// number field, then its 14 rows as quoted text fields, fields separated by single commas,
// each record ended by CR LF.
std::string EncodeRooms(const std::vector<Room>& rooms_in_order);

struct CompileResult {
  std::vector<std::string> errors;  // empty on success
  std::string bytes;                // the file content when errors is empty
};

// Parses all sources and checks that rooms 0 to room_count - 1 each appear exactly once.
CompileResult Compile(const std::vector<SourceFile>& sources, int room_count = kRoomCount);

}  // namespace roomc
