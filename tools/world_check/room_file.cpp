/*
 * Reads the room data twice: first line by line for quotes and byte 26, then field by field
 * through the record reader, which fills the maps. Faults from both passes go into one list in
 * that order, and a premature end stops the second pass with the remaining maps left empty or
 * partial.
 */
#include "tools/world_check/room_file.hpp"

#include <algorithm>

#include "common/number.hpp"
#include "common/text_record.hpp"

namespace world {
namespace {

constexpr int kFormatRule = 1;

Violation FileFault(int room, std::string what) {
  return {room, std::nullopt, kFormatRule, std::move(what)};
}

// What the field reader would split a quoted row on, looked for in the file's own lines (one
// record each): a double quote inside a row, or byte 26, which ends the file where it stands.
void CheckRawLines(std::string_view bytes, std::vector<Violation>& out) {
  int room = 0;
  std::size_t start = 0;
  // Rooms are counted by line, not by the number written in the record; lines past the last room
  // are left to the end-of-data check.
  while (start < bytes.size() && room < game::kRoomCount) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(start, end - start);
    if (const auto at = line.find('\x1A'); at != std::string_view::npos) {
      out.push_back(FileFault(room, "byte 26 in its record ends the file there"));
      return;
    }
    const auto quotes = std::count(line.begin(), line.end(), '"');
    // Fourteen rows with an opening and a closing quote each make 28.
    if (quotes != 2 * kFieldRows) {
      out.push_back(FileFault(room, "its record holds " + std::to_string(quotes) +
                                        " double quotes, not 28: a row holds a quote"));
    }
    start = end + 1;
    ++room;
  }
}

}  // namespace

RoomFile ReadRoomFile(std::string_view bytes) {
  RoomFile file;
  CheckRawLines(bytes, file.violations);
  common::RecordReader reader(bytes);
  for (int room = 0; room < game::kRoomCount; ++room) {
    float number = 0;
    if (!reader.ReadNumberField(number)) {
      file.violations.push_back(FileFault(
          room, "the file ends before this room; it holds " + std::to_string(room) + " records"));
      return file;
    }
    // A wrong number is reported, but the record still fills the map of its position in the file.
    if (number != static_cast<float>(room)) {
      file.violations.push_back(
          FileFault(room, "its record is numbered " + common::NumberDigits(number)));
    }
    std::string& map = file.maps[static_cast<std::size_t>(room)];
    for (int row = 1; row <= kFieldRows; ++row) {
      std::string text;
      if (!reader.ReadTextField(text)) {
        file.violations.push_back(
            FileFault(room, "the file ends before row " + std::to_string(row)));
        return file;
      }
      if (static_cast<int>(text.size()) != kFieldColumns) {
        file.violations.push_back({room, Spot{row, 1}, kFormatRule,
                                   "row " + std::to_string(row) + " holds " +
                                       std::to_string(text.size()) +
                                       " characters, not 30; every later cell shifts"});
      }
      // The text is joined on whatever its length: if row 3 holds 29 characters, row 4 starts at
      // index 89 instead of 90.
      map += text;
    }
  }
  if (!reader.AtEnd()) file.violations.push_back(FileFault(-1, "data after room 102"));
  return file;
}

}  // namespace world
