#pragma once

#include <string>
#include <string_view>

#include "game/game.hpp"

namespace game {

// The characters the editor appends to a line (only membership counts): capitals, digits, the
// capital umlauts, punctuation and the blank. Every character of the settings commands is one.
inline constexpr std::string_view kALPHA =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789"
    "\x8E\x99\x9A"
    "!$%&/()=?',`;.:-_"
    " ";

// The longest line the editor takes.
inline constexpr int kLENMAX = 20;

// Only a to z become capitals; every other character, small umlauts too, stays.
char UpperCase(char c);
std::string UpperCase(std::string_view text);

// Label 8000: the command-line editor, opened by the key in X. True when the line was finished
// with Enter (the text in INTU), false when Backspace emptied it and it was abandoned.
bool ReadCommandLine(Game& g);

}  // namespace game
