#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/number.hpp"
#include "common/text_record.hpp"

namespace common {
namespace {

TEST(NumberForm, PrintedAndRecordForms) {
  struct Case {
    float value;
    const char* printed;
    const char* digits;
  };
  const Case cases[] = {
      {0, " 0 ", "0"},
      {13, " 13 ", "13"},
      {218, " 218 ", "218"},
      {-5, "-5 ", "-5"},
      {0.5f, " .5 ", ".5"},
      {2.5f, " 2.5 ", "2.5"},
      {-0.25f, "-.25 ", "-.25"},
      {9999999, " 9999999 ", "9999999"},
      {10000000, " 1E+07 ", "1E+07"},
      {12345678, " 1.234568E+07 ", "1.234568E+07"},
      {1.0f / 3, " .3333333 ", ".3333333"},
      {0.001f, " .001 ", ".001"},
      {0.00001234f, " 1.234E-05 ", "1.234E-05"},
      {102, " 102 ", "102"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintedNumber(c.value), c.printed) << c.value;
    EXPECT_EQ(NumberDigits(c.value), c.digits) << c.value;
  }
}

TEST(NumberForm, ParsesSignPointExponentAndNoDigits) {
  struct Case {
    const char* text;
    float value;
    std::size_t used;
    bool digits;
  };
  const Case cases[] = {
      {"13", 13, 2, true},     {"-5", -5, 2, true},     {"+7x", 7, 2, true},
      {".5", 0.5f, 2, true},   {"2.5E2", 250, 5, true}, {"1d3", 1000, 3, true},
      {"1F-1", 0.1f, 4, true}, {"3e+2,", 300, 4, true}, {"abc", 0, 0, false},
      {"", 0, 0, false},       {"-", 0, 1, false},      {"1e999", 3.4028235e38f, 5, true},
  };
  for (const auto& c : cases) {
    const ParsedNumber n = ParseNumberPrefix(c.text);
    EXPECT_FLOAT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.used, c.used) << c.text;
    EXPECT_EQ(n.digits, c.digits) << c.text;
  }
}

TEST(RecordWriter, WritesFieldsExactly) {
  EXPECT_EQ(EncodeRecord({std::string("\x05")}), "\"\x05\"\r\n");
  EXPECT_EQ(EncodeRecord({std::string("")}), "\"\"\r\n");
  EXPECT_EQ(EncodeRecord({0.0f, 13.0f, 0.5f, std::string("a,b"), -2.0f}), "0,13,.5,\"a,b\",-2\r\n");
}

// What `read` gets from the bytes, both as a whole text and handed over a byte at a time, as a
// file's reader may be: the two must agree.
template <typename Read>
auto BothWays(std::string_view bytes, Read read) {
  RecordReader whole(bytes);
  std::size_t at = 0;
  RecordReader trickle([&](char* buffer, std::size_t) -> std::size_t {
    if (at == bytes.size()) return 0;
    buffer[0] = bytes[at++];
    return 1;
  });
  const auto from_whole = read(whole);
  EXPECT_EQ(read(trickle), from_whole) << bytes.substr(0, 40);
  return from_whole;
}

std::vector<std::string> Texts(std::string_view bytes, int count) {
  return BothWays(bytes, [&](RecordReader& r) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      std::string s;
      if (!r.ReadTextField(s)) s = "<end>";
      if (r.text_too_long()) s = "<too long>";
      out.push_back(s);
    }
    return out;
  });
}

std::vector<float> Numbers(std::string_view bytes, int count) {
  return BothWays(bytes, [&](RecordReader& r) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
      float f = 0;
      if (!r.ReadNumberField(f)) f = -999;
      out.push_back(f);
    }
    return out;
  });
}

TEST(RecordReader, TextFields) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Texts("\"GAMEA\"\r\n", 2), (V{"GAMEA", "<end>"}));
  EXPECT_EQ(Texts("  GAMEB  \r\n", 1), (V{"GAMEB"}));
  EXPECT_EQ(Texts("\ta b \t,c", 2), (V{"a b", "c"}));
  // Quoted texts keep commas and line ends; bytes after the closing quote are skipped.
  EXPECT_EQ(Texts("\"a,b\r\nc\"xyz,d", 2), (V{"a,b\r\nc", "d"}));
  EXPECT_EQ(Texts("\"\"\r\n", 2), (V{"", "<end>"}));
  // LF alone, LF CR as one line end, CR CR as two.
  EXPECT_EQ(Texts("a\nb\n\rc", 3), (V{"a", "b", "c"}));
  EXPECT_EQ(Texts("a\r\rb", 3), (V{"a", "", "b"}));
  // Byte 26 ends the file wherever it stands, inside quotes too.
  EXPECT_EQ(Texts("a,b\x1a,c", 3), (V{"a", "b", "<end>"}));
  EXPECT_EQ(Texts("\"ab\x1a", 2), (V{"ab", "<end>"}));
  EXPECT_EQ(Texts("\x1a"
                  "abc",
                  1),
            (V{"<end>"}));
  // An unterminated quote runs to the end of the file.
  EXPECT_EQ(Texts("\"abc", 2), (V{"abc", "<end>"}));
}

TEST(RecordReader, NumberFields) {
  using V = std::vector<float>;
  EXPECT_EQ(Numbers("0,13,.5,-2\r\n", 5), (V{0, 13, 0.5f, -2, -999}));
  // Numbers spread over lines, LF alone.
  EXPECT_EQ(Numbers("1,2\n3\n4", 4), (V{1, 2, 3, 4}));
  // Letters read as the number before them, or as 0.
  EXPECT_EQ(Numbers("12abc,x,5", 3), (V{12, 0, 5}));
  // Blanks before a separator belong to it; before anything else they end the field.
  EXPECT_EQ(Numbers("  7  ,8  \r\n9 10", 4), (V{7, 8, 9, 10}));
  EXPECT_EQ(Numbers("\"5\",6", 2), (V{0, 6}));
  EXPECT_EQ(Numbers("", 1), (V{-999}));
}

TEST(RecordReader, TextsLongerThanAStringMayBeAreCutOffAndPassedOver) {
  using V = std::vector<std::string>;
  const std::string longest(RecordReader::kMaxText, 'x');
  EXPECT_EQ(Texts("\"" + longest + "\",a", 2), (V{longest, "a"}));
  EXPECT_EQ(Texts(longest + "\r\na", 2), (V{longest, "a"}));
  // One byte more: the field reads as too long, and the next one is read as always.
  EXPECT_EQ(Texts("\"" + longest + "x,y\"z,a", 2), (V{"<too long>", "a"}));
  EXPECT_EQ(Texts(longest + "x\r\na", 2), (V{"<too long>", "a"}));
  EXPECT_EQ(Texts("\"" + longest + "xyz", 2), (V{"<too long>", "<end>"}));
  // Blanks at the end are not the text's, however many.
  EXPECT_EQ(Texts("ab" + std::string(40'000, ' ') + ",c", 2), (V{"ab", "c"}));
  EXPECT_EQ(Texts("ab" + std::string(40'000, ' ') + "c,d", 2), (V{"<too long>", "d"}));
}

// A number from all its digits at once.
float Whole(const std::string& text) {
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

TEST(RecordReader, NumbersOfAnyLengthReadAsTheirWholeDigits) {
  struct Case {
    std::string text;
    float value;
  };
  const std::string many_digits = "1234567890123456789" + std::string(2'000, '7') + "5";
  const Case cases[] = {
      {std::string(100'000, '0') + "1.5", 1.5f},
      {"-" + std::string(50'000, '9'), -3.4028235e38f},
      {"." + std::string(40'000, '0') + "1", 0},
      {"1" + std::string(1'000, '0') + "E-1000", 1},
      {"." + std::string(999, '0') + "25E1001", 25},
      // Beyond the digits kept, one that is not 0 still counts towards the rounding.
      {many_digits + "E-2000", Whole(many_digits + "E-2000")},
      {"16777217" + std::string(1'000, '0') + "1E-1001", Whole("16777217.0000000001")},
      {"2E+" + std::string(30, '9'), 3.4028235e38f},
      {"2E-" + std::string(30, '9'), 0},
  };
  for (const Case& k : cases) {
    const ParsedNumber n = ParseNumberPrefix(k.text);
    EXPECT_EQ(n.value, k.value) << k.text.substr(0, 30);
    EXPECT_EQ(n.used, k.text.size()) << k.text.substr(0, 30);
    EXPECT_EQ(Numbers(k.text + ",3", 2), (std::vector<float>{k.value, 3}));
  }
}

TEST(RecordReader, RoundTripOfWrittenRecords) {
  std::vector<float> values;
  for (int i = 0; i < 64; ++i) {
    values.push_back(i % 3 == 0 ? i * 1.5f : (i % 3 == 1 ? -i : i / 7.0f));
  }
  const std::vector<Field> fields(values.begin(), values.end());
  const std::string bytes = EncodeRecord({std::string("\x05")}) + EncodeRecord(fields);
  RecordReader r(bytes);
  std::string marker;
  ASSERT_TRUE(r.ReadTextField(marker));
  EXPECT_EQ(marker, "\x05");
  for (float v : values) {
    float got = 0;
    ASSERT_TRUE(r.ReadNumberField(got));
    // Seven significant digits are what a record keeps.
    EXPECT_NEAR(got, v, std::abs(v) * 1e-6f) << v;
  }
  EXPECT_TRUE(r.AtEnd());
}

}  // namespace
}  // namespace common
