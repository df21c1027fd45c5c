// Feeds arbitrary bytes to the two field readers, in an order the bytes choose, once from the
// whole text and once handed over in blocks of a size the bytes choose, as a file is read: the
// two readings must agree field by field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t pattern = data[0];
  const std::size_t block = data[1] % 16 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  common::RecordReader whole(bytes);
  std::size_t at = 0;
  common::RecordReader blocks([&](char* buffer, std::size_t room) {
    const std::size_t n = std::min({block, room, bytes.size() - at});
    bytes.copy(buffer, n, at);
    at += n;
    return n;
  });
  std::size_t steps = 0;
  while (!whole.AtEnd()) {
    if (blocks.AtEnd()) __builtin_trap();
    const bool text = (pattern >> (steps % 8)) & 1;
    if (text) {
      std::string s, t;
      if (!whole.ReadTextField(s) || !blocks.ReadTextField(t)) __builtin_trap();
      if (s != t || whole.text_too_long() != blocks.text_too_long()) __builtin_trap();
      if (s.size() > size || s.size() > common::RecordReader::kMaxText) __builtin_trap();
    } else {
      float f = 0, g = 0;
      if (!whole.ReadNumberField(f) || !blocks.ReadNumberField(g)) __builtin_trap();
      if (f != g && !(f != f && g != g)) __builtin_trap();
    }
    // Every field takes at least one byte, so the reader always comes to the end.
    if (++steps > size + 1) __builtin_trap();
  }
  if (!blocks.AtEnd()) __builtin_trap();
  return 0;
}
