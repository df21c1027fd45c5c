#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The Unicode glyph that the text-mode screen shows for a code page 437 byte.
char32_t Cp437ToUnicode(std::uint8_t byte);
// The code page 437 byte of a glyph, if the code page has it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
// Every byte as its glyph (byte 0 as a blank).
std::string Cp437ToUtf8(std::string_view bytes);
// Decodes one code point at pos and advances pos; nullopt on a malformed sequence
// (pos still advances, so a loop always ends).
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos);
// Whole text; nullopt when it holds malformed UTF-8 or a glyph outside the code page.
std::optional<std::string> Utf8ToCp437(std::string_view text);

}  // namespace common
