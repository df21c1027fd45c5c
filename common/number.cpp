#include "common/number.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace common {

std::string NumberDigits(float value) {
  if (value == 0 || std::isnan(value)) return "0";
  std::string sign = value < 0 ? "-" : "";
  const double magnitude = std::fabs(static_cast<double>(value));
  if (std::isinf(magnitude)) return sign + "1.701412E+38";

  // Seven significant digits, as mantissa digits and a decimal exponent.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", magnitude);
  std::string mantissa;
  for (const char* p = buf; *p && *p != 'e'; ++p) {
    if (*p != '.') mantissa.push_back(*p);
  }
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int digits = static_cast<int>(mantissa.size());

  // Plain form when it fits in 7 digit places: whole numbers below 10,000,000 and fractions
  // whose leading zeros and significant digits together take at most 7 places.
  if (exponent >= 0 && exponent < 7) {
    if (digits <= exponent + 1) return sign + mantissa + std::string(exponent + 1 - digits, '0');
    return sign + mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
  }
  if (exponent < 0 && -exponent - 1 + digits <= 7) {
    return sign + "." + std::string(-exponent - 1, '0') + mantissa;
  }
  std::string out = sign + mantissa.substr(0, 1);
  if (digits > 1) out += '.' + mantissa.substr(1);
  std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + buf;
}

std::string PrintedNumber(float value) {
  std::string digits = NumberDigits(value);
  if (digits[0] == '-') return digits + " ";
  return " " + digits + " ";
}

ParsedNumber ParseNumber(NumberInput& input) {
  // The digits are kept as strtod takes them, but only so many: a decimal of this many
  // significant digits, and a last 1 standing for any non-zero digit beyond them, rounds to
  // the same double as the whole number does.
  constexpr std::size_t kKeptDigits = 800;
  // Decimal exponents beyond this give zero or the largest float anyway.
  constexpr long long kExponentBound = 1'000'000'000;
  ParsedNumber result;
  std::string mantissa;
  bool beyond = false;     // a non-zero digit that was not kept
  long long exponent = 0;  // of the last kept digit
  auto is_digit = [&] { return input.Peek() >= '0' && input.Peek() <= '9'; };
  auto take = [&] {
    const int c = input.Peek();
    input.Take();
    ++result.used;
    return static_cast<char>(c);
  };
  auto bounded = [&](long long e) { return std::clamp(e, -kExponentBound, kExponentBound); };
  std::string sign;
  if (input.Peek() == '+' || input.Peek() == '-') sign.push_back(take());
  // A digit of the whole part, or (`fraction`) of the part after the point.
  auto digit = [&](bool fraction) {
    const char d = take();
    result.digits = true;
    if (mantissa.empty() && d == '0') {
      if (fraction) exponent = bounded(exponent - 1);
    } else if (mantissa.size() < kKeptDigits) {
      mantissa.push_back(d);
      if (fraction) exponent = bounded(exponent - 1);
    } else {
      beyond |= d != '0';
      if (!fraction) exponent = bounded(exponent + 1);
    }
  };
  while (is_digit()) digit(false);
  if (input.Peek() == '.') {
    take();
    while (is_digit()) digit(true);
  }
  if (result.digits) {
    const int c = input.Peek();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'F' || c == 'f') {
      // A letter without exponent digits still belongs to the number.
      take();
      bool negative = false;
      if (input.Peek() == '+' || input.Peek() == '-') negative = take() == '-';
      long long written = 0;
      while (is_digit()) written = std::min(written * 10 + (take() - '0'), kExponentBound);
      exponent = bounded(exponent + (negative ? -written : written));
    }
  }
  if (!result.digits) return result;
  if (mantissa.empty()) mantissa.push_back('0');
  if (beyond) {
    mantissa.push_back('1');
    exponent = bounded(exponent - 1);
  }
  const std::string normal = sign + mantissa + "e" + std::to_string(exponent);
  const double parsed = std::strtod(normal.c_str(), nullptr);
  const double max = std::numeric_limits<float>::max();
  if (std::isinf(parsed) || std::fabs(parsed) > max) {
    result.value = static_cast<float>(parsed < 0 ? -max : max);
  } else {
    result.value = static_cast<float>(parsed);
  }
  return result;
}

ParsedNumber ParseNumberPrefix(std::string_view text) {
  struct Text final : NumberInput {
    explicit Text(std::string_view t) : text(t) {}
    int Peek() override { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
    void Take() override { ++at; }
    std::string_view text;
    std::size_t at = 0;
  } input(text);
  return ParseNumber(input);
}

int IntegerArgument(float value) {
  constexpr float kLow = -32768;
  constexpr float kHigh = 32767;
  if (value >= kHigh) return static_cast<int>(kHigh);
  if (value > kLow) return static_cast<int>(value);
  return static_cast<int>(kLow);
}

}  // namespace common
