// Feeds arbitrary bytes to the two field readers, in an order the bytes choose.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pattern = data[0];
  common::RecordReader reader(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  std::size_t steps = 0;
  while (!reader.AtEnd()) {
    const bool text = (pattern >> (steps % 8)) & 1;
    if (text) {
      std::string s;
      if (!reader.ReadTextField(s)) __builtin_trap();
      if (s.size() > size) __builtin_trap();
    } else {
      float f = 0;
      if (!reader.ReadNumberField(f)) __builtin_trap();
    }
    // Every field takes at least one byte, so the reader always comes to the end.
    if (++steps > size + 1) __builtin_trap();
  }
  return 0;
}
