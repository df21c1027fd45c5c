// The number reader on any text, and the writer against it: whatever a number field reads as,
// the form the writer gives that value reads back whole, as one number of (nearly) that value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number.hpp"

namespace {

void CheckWrittenFormReadsBack(float value) {
  const std::string digits = common::NumberDigits(value);
  const common::ParsedNumber back = common::ParseNumberPrefix(digits);
  if (back.used != digits.size() || !back.digits) __builtin_trap();
  if (std::isnan(value)) return;
  // An infinity is written as a large number of its sign.
  if (std::isinf(value)) {
    if (std::signbit(back.value) != std::signbit(value) || back.value == 0) __builtin_trap();
    return;
  }
  // Seven significant digits.
  const double tolerance = std::fabs(static_cast<double>(value)) * 1e-6;
  if (std::fabs(static_cast<double>(back.value) - value) > tolerance) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const common::ParsedNumber read = common::ParseNumberPrefix(text);
  if (read.used > size) __builtin_trap();
  if (!read.digits && read.value != 0) __builtin_trap();
  if (!std::isfinite(read.value)) __builtin_trap();
  CheckWrittenFormReadsBack(read.value);
  // The first four bytes as the bits of a float reach values that no text gives: NaNs,
  // infinities, the smallest denormals.
  if (size >= 4) {
    float bits;
    std::memcpy(&bits, data, sizeof bits);
    CheckWrittenFormReadsBack(bits);
  }
  return 0;
}
