#include "common/number.hpp"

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

ParsedNumber ParseNumberPrefix(std::string_view text) {
  ParsedNumber result;
  std::string normal;  // the number in the form strtod takes
  std::size_t i = 0;
  auto is_digit = [&](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
  while (is_digit(i)) {
    normal.push_back(text[i++]);
    result.digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    normal.push_back(text[i++]);
    while (is_digit(i)) {
      normal.push_back(text[i++]);
      result.digits = true;
    }
  }
  if (result.digits && i < text.size()) {
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'F' || c == 'f') {
      std::size_t k = i + 1;
      std::string exp = "e";
      if (k < text.size() && (text[k] == '+' || text[k] == '-')) exp.push_back(text[k++]);
      if (is_digit(k)) {
        while (is_digit(k)) exp.push_back(text[k++]);
        normal += exp;
      }
      // A letter without exponent digits still belongs to the number.
      i = k;
    }
  }
  result.used = i;
  if (!result.digits) return result;
  // Exponents of absurd length must not overflow strtod's input handling: clamp them.
  const double parsed = std::strtod(normal.c_str(), nullptr);
  const double max = std::numeric_limits<float>::max();
  if (std::isinf(parsed) || std::fabs(parsed) > max) {
    result.value = static_cast<float>(parsed < 0 ? -max : max);
  } else {
    result.value = static_cast<float>(parsed);
  }
  return result;
}

int IntegerArgument(float value) {
  constexpr float kLow = -32768;
  constexpr float kHigh = 32767;
  if (value >= kHigh) return static_cast<int>(kHigh);
  if (value > kLow) return static_cast<int>(value);
  return static_cast<int>(kLow);
}

}  // namespace common
