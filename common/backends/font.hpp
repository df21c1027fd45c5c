#pragma once

#include <array>
#include <cstdint>

namespace common {

// The 8x16 text-mode font: 16 rows of one byte per glyph (the leftmost pixel in the top bit),
// indexed by the code page 437 byte. Generated at build time from the system's console font.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
extern const std::array<std::uint8_t, 256 * kGlyphHeight> kFont8x16;

}  // namespace common
