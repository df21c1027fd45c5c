/*
 * Room sources pass through three stages here. ParseSource cuts a text into lines and collects
 * Rooms, translating each glyph to its code page 437 byte. Compile runs it over the sources,
 * checks the room numbers, and has EncodeRooms write the records in number order. Faults do not
 * stop the work: they gather in one shared error list, so a single run reports as many as it can,
 * and bytes are produced only when that list stays empty.
 */
#include "tools/roomc/room_compiler.hpp"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "common/cp437.hpp"

namespace roomc {
namespace {

// Pads to at least four digits and lets longer values grow: 0x41 gives U+0041, 0x1F600 gives
// U+1F600. Eight hex digits, the prefix and the terminator need 11 of the 16 bytes.
std::string Hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// Control characters and DEL are shown by number alone, so that a message never prints them raw.
std::string Glyph(char32_t cp) {
  std::string s;
  if (cp >= 0x20 && cp != 0x7F) common::AppendUtf8(s, cp);
  return s.empty() ? Hex(cp) : "\"" + s + "\" (" + Hex(cp) + ")";
}

// The record reader ends a quoted text only at a double quote, and ends the file at
// byte 26; CR and LF would survive inside quotes but a row must hold none of them either.
std::optional<std::string> ForbiddenByte(std::uint8_t byte) {
  switch (byte) {
    case 34:
      return "byte 34 (double quote) would end the quoted row";
    case 26:
      return "byte 26 would end the file for the reader";
    case 13:
      return "byte 13 (CR) would break the record";
    case 10:
      return "byte 10 (LF) would break the record";
    default:
      return std::nullopt;
  }
}

std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// "room N" with N in plain decimal digits; nullopt when the line is no header.
std::optional<int> HeaderNumber(std::string_view line, bool& malformed) {
  malformed = false;
  constexpr std::string_view kWord = "room";
  // With malformed left false, nullopt means "not a header at all"; the callers word their message
  // by that difference.
  if (line.substr(0, kWord.size()) != kWord) return std::nullopt;
  std::string_view rest = line.substr(kWord.size());
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // Refuses "room" without a number as well as "room5" and "rooms 5", where no space follows the
  // word.
  if (rest.size() < 2 || rest[0] != ' ') {
    malformed = true;
    return std::nullopt;
  }
  rest.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // from_chars stops at the first character that is no digit, so "5x" is caught by the end check.
  // It skips no blanks, so two spaces before the number fail too. Four digits at most keeps the
  // value from overflowing int.
  if (ec != std::errc() || end != rest.data() + rest.size() || rest.size() > 4 || rest[0] == '+' ||
      rest[0] == '-') {
    malformed = true;
    return std::nullopt;
  }
  return value;
}

}  // namespace

void ParseSource(const SourceFile& source, std::vector<Room>& rooms,
                 std::vector<std::string>& errors) {
  std::vector<std::string_view> lines;
  {
    std::string_view text = source.text;
    std::size_t start = 0;
    // The <= lets an empty text and a text ending in LF yield one last empty line, which is taken
    // off again below. The views point into source.text and copy nothing.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      // A CR LF line end counts as a line end; a CR anywhere else is a fault of its row.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      if (end == text.size()) break;
      start = end + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
  }

  std::optional<Room> current;
  int rows_read = 0;
  // Closes the open room, if there is one. Only the first missing row is named: after 12 rows the
  // message says row 13 is missing, found 12.
  auto finish = [&](int line_number) {
    if (!current) return;
    if (rows_read < kRows) {
      errors.push_back(Where(source.name, line_number) + "room " + std::to_string(current->number) +
                       ", row " + std::to_string(rows_read + 1) + ": missing (a room has " +
                       std::to_string(kRows) + " rows, found " + std::to_string(rows_read) + ")");
    }
    rooms.push_back(*current);  // also when faulty, so that it is not reported as missing
    current.reset();
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_number = static_cast<int>(i) + 1;
    const std::string_view line = lines[i];
    const bool skip = line.empty() || line.front() == '#' || IsBlankLine(line);
    // A header that comes while rows are still due ends the room early. finish empties current, so
    // the same line then falls through to the header code below and opens the next room. Any other
    // line without a bar is taken as a faulty row.
    if (current && rows_read < kRows && !skip && line.front() != '|') {
      bool malformed = false;
      if (HeaderNumber(line, malformed) || malformed) finish(line_number);  // rows are missing
    }
    if (current && rows_read < kRows && !skip) {
      const int row = rows_read + 1;
      const std::string at = Where(source.name, line_number) + "room " +
                             std::to_string(current->number) + ", row " + std::to_string(row) +
                             ": ";
      // Counted before the checks, so that a faulty row still takes its place and the rows after
      // it keep their numbers.
      ++rows_read;
      // The size test keeps a lone bar from passing as both the opening and the closing one.
      if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
        errors.push_back(at + "a row must stand between two bars, |like this|");
        if (rows_read == kRows) finish(line_number);
        continue;
      }
      std::string_view cells = line.substr(1, line.size() - 2);
      std::string bytes;
      std::size_t pos = 0;
      int column = 0;
      bool bad = false;
      while (pos < cells.size()) {
        // Columns count glyphs, not bytes, and a refused glyph counts too, so later columns in the
        // messages stay right.
        ++column;
        // pos is moved nowhere else in the loop, which therefore ends only because NextUtf8
        // advances it, on malformed input as well.
        auto cp = common::NextUtf8(cells, pos);
        if (!cp) {
          errors.push_back(at + "column " + std::to_string(column) + ": malformed UTF-8");
          bad = true;
          continue;
        }
        if (*cp == U'\r') {
          errors.push_back(at + "column " + std::to_string(column) +
                           ": carriage return (CR) inside the row");
          bad = true;
          continue;
        }
        auto byte = common::UnicodeToCp437(*cp);
        if (!byte) {
          errors.push_back(at + "column " + std::to_string(column) + ": glyph " + Glyph(*cp) +
                           " is not in code page 437");
          bad = true;
          continue;
        }
        if (auto why = ForbiddenByte(*byte)) {
          errors.push_back(at + "column " + std::to_string(column) + ": glyph " + Glyph(*cp) +
                           ": " + *why);
          bad = true;
          continue;
        }
        bytes.push_back(static_cast<char>(*byte));
      }
      if (column != kColumns) {
        errors.push_back(at + std::to_string(column) + " glyphs, a row has exactly " +
                         std::to_string(kColumns));
        bad = true;
      }
      // A faulty row stays empty in the Room. That never reaches the output, because its error
      // makes Compile return before encoding.
      if (!bad) current->rows[static_cast<std::size_t>(row - 1)] = bytes;
      if (rows_read == kRows) finish(line_number);
      continue;
    }
    if (skip) continue;
    bool malformed = false;
    // No room is open at this point, so a fifteenth row lands here and is reported as an
    // unexpected line.
    auto number = HeaderNumber(line, malformed);
    if (number) {
      current = Room{};
      current->number = *number;
      current->file = source.name;
      current->line = line_number;
      rows_read = 0;
      continue;
    }
    errors.push_back(Where(source.name, line_number) +
                     (malformed ? "bad room header, expected \"room <number>\""
                                : "expected \"room <number>\", a comment (#) or a blank line"));
  }
  finish(static_cast<int>(lines.size()) + 1);
}

// Nothing is escaped or measured here; the rows must already be free of quotes and line ends, as
// ParseSource ensures. A full record for room 5 has 1 + 14 * 33 + 2 = 465 bytes.
std::string EncodeRooms(const std::vector<Room>& rooms_in_order) {
  std::string out;
  for (const Room& room : rooms_in_order) {
    out += std::to_string(room.number);
    for (const std::string& row : room.rows) {
      out += ",\"";
      out += row;
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

CompileResult Compile(const std::vector<SourceFile>& sources, int room_count) {
  CompileResult result;
  std::vector<Room> rooms;
  for (const SourceFile& source : sources) ParseSource(source, rooms, result.errors);

  // Holds pointers into rooms, so rooms must not grow from here on.
  std::map<int, const Room*> by_number;
  for (const Room& room : rooms) {
    const std::string at = Where(room.file, room.line) + "room " + std::to_string(room.number);
    if (room.number < 0 || room.number >= room_count) {
      result.errors.push_back(at + ": no such room (rooms are 0 to " +
                              std::to_string(room_count - 1) + ")");
      continue;
    }
    // emplace keeps the first definition, and a later one is reported with the place of that first
    // one.
    auto [it, inserted] = by_number.emplace(room.number, &room);
    if (!inserted) {
      result.errors.push_back(at + ": doubled, already defined at " + it->second->file + ":" +
                              std::to_string(it->second->line));
    }
  }
  for (int n = 0; n < room_count; ++n) {
    if (by_number.count(n) == 0) result.errors.push_back("room " + std::to_string(n) + ": missing");
  }
  if (!result.errors.empty()) return result;

  std::vector<Room> ordered;
  ordered.reserve(static_cast<std::size_t>(room_count));
  // at() cannot throw, since a number without a room has already led to the return above.
  for (int n = 0; n < room_count; ++n) ordered.push_back(*by_number.at(n));
  result.bytes = EncodeRooms(ordered);
  return result;
}

}  // namespace roomc
