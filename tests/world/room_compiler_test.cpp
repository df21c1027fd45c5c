/*
 * Tests that room source text becomes the exact bytes of the room data file, and that bad sources
 * are reported by file, line, room, row and column. The first tests run the shipped sources
 * through the whole compile, compare the result with the built file, and take it apart twice: by
 * fixed offsets and with a small sequential reader. The later ones feed short texts or fixture
 * files to the parser or to the full compile and look for expected messages. Parsing appends to
 * the caller's room and error lists, so several sources can be gathered into one pair before
 * encoding.
 */
#include "tools/roomc/room_compiler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/world/shipped_rooms.hpp"

namespace {

namespace fs = std::filesystem;

using world_test::Fixture;
using world_test::ReadFile;
using world_test::ShippedSources;

// Drops the parsed rooms, for tests that look only at the messages.
std::vector<std::string> ParseErrors(const roomc::SourceFile& source) {
  std::vector<roomc::Room> rooms;
  std::vector<std::string> errors;
  roomc::ParseSource(source, rooms, errors);
  return errors;
}

// Matches a substring, so a test can pin the position and cause without fixing the whole message;
// an empty list gives false.
bool AnyContains(const std::vector<std::string>& errors, const std::string& part) {
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

std::string Joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  return all;
}

// A minimal record reader: a field ends at a comma, CR or LF (CR LF counts once);
// a quoted text runs to the next quote; byte 26 ends the file.
class FieldReader {
 public:
  explicit FieldReader(const std::string& bytes) : b_(bytes) {}
  bool AtEnd() const { return p_ >= b_.size() || b_[p_] == 26; }
  // Leaves the position just past the field's separator, so calls in a row walk through the file.
  // Commas inside a quoted text are kept, and whatever stands between the closing quote and the
  // separator is dropped.
  std::string Text() {
    std::string out;
    if (p_ < b_.size() && b_[p_] == '"') {
      ++p_;
      while (p_ < b_.size() && b_[p_] != '"') out += b_[p_++];
      if (p_ < b_.size()) ++p_;
      while (p_ < b_.size() && !IsSeparator(b_[p_])) ++p_;
    } else {
      while (p_ < b_.size() && !IsSeparator(b_[p_])) out += b_[p_++];
    }
    EndField();
    return out;
  }

 private:
  static bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
  void EndField() {
    if (p_ >= b_.size()) return;
    const char c = b_[p_++];
    if (c == '\r' && p_ < b_.size() && b_[p_] == '\n') ++p_;
    // Takes LF CR as one end too. After a CR LF pair this does not fire, because c still holds the
    // CR.
    if (c == '\n' && p_ < b_.size() && b_[p_] == '\r') ++p_;
  }
  // A reference, not a copy: the string given to the constructor must outlive the reader.
  const std::string& b_;
  std::size_t p_ = 0;
};

TEST(RoomCompiler, ShippedSourcesCompile) {
  const auto sources = ShippedSources();
  ASSERT_EQ(sources.size(), 103u);
  const auto result = roomc::Compile(sources);
  EXPECT_TRUE(result.errors.empty()) << Joined(result.errors);
  // digits of the number, 14 times (comma, quote, 30 bytes, quote), CR LF
  std::size_t expected = 0;
  // Each room adds its digits plus 464 bytes: 462 for the rows and 2 for CR LF. The digits of 0 to
  // 102 come to 10 + 180 + 9 = 199, so the file has 103 * 464 + 199 = 47991 bytes.
  for (int n = 0; n < 103; ++n) expected += std::to_string(n).size() + 14 * 33 + 2;
  EXPECT_EQ(result.bytes.size(), expected);
}

// Needs the room data built beforehand; a built file that lags behind the sources fails here.
TEST(RoomCompiler, BuiltFileIsTheCompiledSources) {
  ASSERT_TRUE(fs::exists(KESTRO_VRIMDAT)) << "room_data has not been built";
  EXPECT_EQ(ReadFile(KESTRO_VRIMDAT), roomc::Compile(ShippedSources()).bytes);
}

TEST(RoomCompiler, RecordLayoutIsExact) {
  const std::string bytes = roomc::Compile(ShippedSources()).bytes;
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(0, 3), "0,\"");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Byte 26 would end the file early for a reader such as FieldReader.
  EXPECT_EQ(bytes.find('\x1a'), std::string::npos);

  std::size_t pos = 0;
  for (int n = 0; n < 103; ++n) {
    const std::size_t end = bytes.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "record " << n;
    const std::string record = bytes.substr(pos, end - pos);
    const std::string number = std::to_string(n);
    // Only a prefix check: record 10 would pass for 1, but the comma and quote demanded right
    // after the number catch that.
    ASSERT_EQ(record.substr(0, number.size()), number) << "record " << n;
    std::size_t p = number.size();
    for (int row = 1; row <= 14; ++row) {
      ASSERT_EQ(record.substr(p, 2), ",\"") << "record " << n << " row " << row;
      const std::string text = record.substr(p + 2, 30);
      // The text must hold none of the bytes that would end a quoted field, a record or the file.
      EXPECT_EQ(text.find_first_of(std::string("\"\r\n\x1a", 4)), std::string::npos)
          << "record " << n << " row " << row;
      // From p on, the comma is at 0, the opening quote at 1, the text at 2 to 31 and the closing
      // quote at 32, which makes the step of 33.
      ASSERT_EQ(record.substr(p + 32, 1), "\"") << "record " << n << " row " << row;
      p += 33;
    }
    EXPECT_EQ(p, record.size()) << "record " << n;
    pos = end + 2;
  }
  // Nothing may follow the CR LF of room 102.
  EXPECT_EQ(pos, bytes.size());
}

TEST(RoomCompiler, TheGameReaderTakesTheFileBack) {
  const auto sources = ShippedSources();
  std::vector<roomc::Room> rooms;
  std::vector<std::string> errors;
  for (const auto& s : sources) roomc::ParseSource(s, rooms, errors);
  ASSERT_TRUE(errors.empty());
  // The loop below uses the room number as index, so the order must not depend on how the sources
  // were listed.
  std::sort(rooms.begin(), rooms.end(),
            [](const roomc::Room& a, const roomc::Room& b) { return a.number < b.number; });
  const std::string bytes = roomc::EncodeRooms(rooms);
  FieldReader reader(bytes);
  for (int n = 0; n < 103; ++n) {
    ASSERT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Text(), std::to_string(n));
    std::string joined;
    for (int row = 0; row < 14; ++row) {
      const std::string text = reader.Text();
      EXPECT_EQ(text, rooms[static_cast<std::size_t>(n)].rows[static_cast<std::size_t>(row)]);
      joined += text;
    }
    EXPECT_EQ(joined.size(), 420u) << "room " << n;
  }
  EXPECT_TRUE(reader.AtEnd());
}

TEST(RoomCompiler, GlyphsBecomeCodePage437Bytes) {
  // Twelve glyphs and 18 spaces make 30 columns, though the UTF-8 text is longer in bytes: width
  // is counted in glyphs.
  const std::string row = "|█▓▒░═ ║AbC☺♥" + std::string(18, ' ') + "|";
  std::string source = "room 0\n";
  for (int i = 0; i < 14; ++i) source += row + "\n";
  std::vector<roomc::Room> rooms;
  std::vector<std::string> errors;
  roomc::ParseSource({"glyphs.txt", source}, rooms, errors);
  ASSERT_TRUE(errors.empty()) << Joined(errors);
  ASSERT_EQ(rooms.size(), 1u);
  // The literal is split before AbC because those letters are hex digits and would be read as part
  // of the \xba escape.
  const std::string expected = std::string(
                                   "\xdb\xb2\xb1\xb0\xcd \xba"
                                   "AbC\x01\x03") +
                               std::string(18, ' ');
  EXPECT_EQ(rooms[0].rows[0], expected);
  // 35 bytes are the number, comma, quote, 30 text bytes, quote and the comma before row 2.
  EXPECT_EQ(roomc::EncodeRooms(rooms).substr(0, 35), "0,\"" + expected + "\",");
}

TEST(RoomCompiler, CrLfLineEndsAreAccepted) {
  std::string source = "# windows line ends\r\nroom 0\r\n";
  for (int i = 0; i < 14; ++i) source += "|" + std::string(30, ' ') + "|\r\n";
  EXPECT_TRUE(ParseErrors({"crlf.txt", source}).empty());
}

TEST(RoomCompiler, RejectsARowOf29Glyphs) {
  const auto errors = ParseErrors(Fixture("row_of_29.txt"));
  EXPECT_TRUE(
      AnyContains(errors, "row_of_29.txt:9: room 3, row 7: 29 glyphs, a row has exactly 30"))
      << Joined(errors);
}

TEST(RoomCompiler, RejectsADoubleQuote) {
  const auto errors = ParseErrors(Fixture("quote.txt"));
  EXPECT_TRUE(AnyContains(errors, "quote.txt:6: room 8, row 4: column 12: glyph"))
      << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "byte 34 (double quote)")) << Joined(errors);
}

TEST(RoomCompiler, RejectsTheGlyphOfByte26) {
  const auto errors = ParseErrors(Fixture("byte_26.txt"));
  EXPECT_TRUE(AnyContains(errors, "byte_26.txt:12: room 2, row 10: column 7:")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "byte 26")) << Joined(errors);
}

TEST(RoomCompiler, RejectsCrAndLfGlyphsAndRawCr) {
  std::string source = "room 0\n";
  source += "|♪" + std::string(29, ' ') + "|\n";   // the glyph of byte 13
  source += "|◙" + std::string(29, ' ') + "|\n";   // the glyph of byte 10
  source += "|\r" + std::string(29, ' ') + "|\n";  // a raw carriage return inside the row
  for (int i = 0; i < 11; ++i) source += "|" + std::string(30, ' ') + "|\n";
  const auto errors = ParseErrors({"ctl.txt", source});
  EXPECT_TRUE(AnyContains(errors, "ctl.txt:2: room 0, row 1: column 1: glyph")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "byte 13 (CR)")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "ctl.txt:3: room 0, row 2: column 1: glyph")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "byte 10 (LF)")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "ctl.txt:4: room 0, row 3: column 1: carriage return (CR)"))
      << Joined(errors);
}

TEST(RoomCompiler, RejectsAGlyphOutsideCodePage437) {
  const auto errors = ParseErrors(Fixture("outside_cp437.txt"));
  EXPECT_TRUE(AnyContains(errors, "outside_cp437.txt:4: room 4, row 2: column 7:"))
      << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "is not in code page 437")) << Joined(errors);
}

TEST(RoomCompiler, RejectsAShortRoom) {
  const auto errors = ParseErrors(Fixture("short_room.txt"));
  EXPECT_TRUE(AnyContains(errors, "room 9, row 14: missing")) << Joined(errors);
}

TEST(RoomCompiler, AHeaderEndsARoomThatIsShortOfRows) {
  std::string source = "room 0\n";
  for (int i = 0; i < 13; ++i) source += "|" + std::string(30, ' ') + "|\n";
  source += "room 1\n# a comment inside a room\n";
  for (int i = 0; i < 14; ++i) source += "|" + std::string(30, ' ') + "|\n";
  std::vector<roomc::Room> rooms;
  std::vector<std::string> errors;
  roomc::ParseSource({"short.txt", source}, rooms, errors);
  EXPECT_EQ(errors, std::vector<std::string>{
                        "short.txt:15: room 0, row 14: missing (a room has 14 rows, found 13)"});
  // The short room is still handed back, so callers must check the errors before using the rooms.
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[1].number, 1);
  EXPECT_EQ(rooms[1].rows[13], std::string(30, ' '));
}

TEST(RoomCompiler, RejectsAMissingRoom) {
  auto sources = ShippedSources();
  sources.erase(std::remove_if(sources.begin(), sources.end(),
                               [](const roomc::SourceFile& s) { return s.name == "room_057.txt"; }),
                sources.end());
  const auto result = roomc::Compile(sources);
  // The message has no file or line, since no source holds the absent room. With any error the
  // compile gives no bytes at all.
  EXPECT_EQ(result.errors, std::vector<std::string>{"room 57: missing"});
  EXPECT_TRUE(result.bytes.empty());
}

TEST(RoomCompiler, RejectsADoubledRoom) {
  auto sources = ShippedSources();
  // The shipped set already defines room 7, so its header in the added file is a repeat.
  sources.push_back(Fixture("doubled.txt"));
  const auto result = roomc::Compile(sources);
  EXPECT_TRUE(AnyContains(result.errors, "doubled.txt:18: room 7: doubled, already defined at"))
      << Joined(result.errors);
  EXPECT_TRUE(result.bytes.empty());
}

TEST(RoomCompiler, RejectsARoomOutOfRangeAndABadHeader) {
  std::string source = "room 103\n";
  for (int i = 0; i < 14; ++i) source += "|" + std::string(30, ' ') + "|\n";
  source += "room x\n";
  const auto result = roomc::Compile({{"range.txt", source}});
  EXPECT_TRUE(AnyContains(result.errors, "range.txt:1: room 103: no such room"))
      << Joined(result.errors);
  EXPECT_TRUE(AnyContains(result.errors, "range.txt:16: bad room header")) << Joined(result.errors);
}

}  // namespace
