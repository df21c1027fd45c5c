#include "game/command_line.hpp"

namespace game {
namespace {

constexpr bool AlphaHolds() {
  // 26 letters, 10 digits, 3 umlauts, 17 marks and the blank, none twice.
  if (kALPHA.size() != 57) return false;
  for (std::size_t i = 0; i < kALPHA.size(); ++i) {
    if (kALPHA.find(kALPHA[i]) != i) return false;
  }
  for (std::string_view command : {"SET $(?1", "SET $(?2", "SET $(?3"}) {
    for (char c : command) {
      if (kALPHA.find(c) == std::string_view::npos) return false;
    }
  }
  return true;
}
static_assert(AlphaHolds());

void At(Game& g, int row, int column, const std::string& text) {
  g.console.Locate(row, column);
  g.console.PrintText(text, true);
}

}  // namespace

char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

bool ReadCommandLine(Game& g) {
  GameState& s = g.state;
  s.ALPHA = kALPHA;
  At(g, 18, 32, std::string(32, ' '));
  // The key that opened the line stays in it, whatever it is.
  s.INTU = UpperCase(s.X);
  for (;;) {
    // Label 8010: the trailing blank wipes a character that Backspace took away.
    At(g, 22, 34, s.INTU + " ");
    if (s.INTU.empty()) return false;
    s.LENZUZ = static_cast<float>(s.INTU.size());
    s.UX = UpperCase(g.console.WaitKey());
    if (s.UX == "\r") {
      At(g, 22, 32, std::string(static_cast<std::size_t>(s.LENZUZ) + 5, ' '));  // label 8030
      return true;
    }
    if (s.UX == "\b") {
      s.LENZUZ -= 1;  // label 8040
      s.INTU.resize(static_cast<std::size_t>(s.LENZUZ));
      continue;
    }
    // Label 8070: a key without a character arrives as the zero byte, which is no member.
    const std::size_t at = s.UX.size() == 1 ? kALPHA.find(s.UX[0]) : std::string_view::npos;
    s.STRINGTEST = at == std::string_view::npos ? 0 : static_cast<float>(at + 1);
    if (s.STRINGTEST > 0 && s.LENZUZ < kLENMAX) s.INTU += s.UX;  // label 8020
  }
}

}  // namespace game
