#include <gtest/gtest.h>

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

std::vector<std::string> Texts(std::string_view bytes, int count) {
  RecordReader r(bytes);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string s;
    if (!r.ReadTextField(s)) s = "<end>";
    out.push_back(s);
  }
  return out;
}

std::vector<float> Numbers(std::string_view bytes, int count) {
  RecordReader r(bytes);
  std::vector<float> out;
  for (int i = 0; i < count; ++i) {
    float f = 0;
    if (!r.ReadNumberField(f)) f = -999;
    out.push_back(f);
  }
  return out;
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
