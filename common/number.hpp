#pragma once

#include <string>
#include <string_view>

namespace common {

// The digits of a 32-bit number as the programs print it: a minus sign for a negative value,
// at most 7 significant digits, no 0 before the point (".5"), exponent form ("1E+07") where the
// plain form would need more digits. No blanks.
std::string NumberDigits(float value);

// PrintNumber's form: a blank or a minus sign, the digits, one blank (" 218 ", "-5 ").
std::string PrintedNumber(float value);

// Reads a number at the start of text: optional sign, digits, optional point and digits, optional
// exponent (E, D or F in either case, optional sign, digits). `used` is the count of bytes taken;
// `digits` tells whether any digit was seen (no digit reads as 0). Values beyond the float range
// saturate at the largest float of that sign.
struct ParsedNumber {
  float value = 0;
  std::size_t used = 0;
  bool digits = false;
};
ParsedNumber ParseNumberPrefix(std::string_view text);

// Bytes handed to the number reader one at a time: Peek gives the next byte or -1 at the end,
// Take moves past it.
class NumberInput {
 public:
  virtual int Peek() = 0;
  virtual void Take() = 0;

 protected:
  ~NumberInput() = default;
};
// The same reading, taking only the bytes of the number; its memory stays small however many
// digits the number has.
ParsedNumber ParseNumber(NumberInput& input);

// A number handed to a console service that takes an integer (a row, a column, a colour): its
// whole part. Beyond the platform's 16-bit integers, and for NaN, the nearest end of that range
// instead, which every such service refuses like any other value out of its range; converting
// such a number directly would be undefined.
int IntegerArgument(float value);

}  // namespace common
