#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace world {

// A set of code page 437 characters, such as every character a cell shows in some state.
class CharSet {
 public:
  bool Test(int ch) const { return (words_[Word(ch)] >> Bit(ch)) & 1u; }
  // True when the character is new to the set.
  bool Set(int ch) {
    const bool fresh = !Test(ch);
    words_[Word(ch)] |= std::uint64_t{1} << Bit(ch);
    return fresh;
  }
  CharSet operator|(const CharSet& other) const {
    CharSet out;
    for (std::size_t i = 0; i < words_.size(); ++i) out.words_[i] = words_[i] | other.words_[i];
    return out;
  }
  // Calls f(ch) for every character of the set, in ascending order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      for (std::uint64_t w = words_[i]; w != 0; w &= w - 1) {
        f(static_cast<int>(i * 64 + static_cast<std::size_t>(std::countr_zero(w))));
      }
    }
  }

 private:
  static std::size_t Word(int ch) { return static_cast<std::size_t>(ch) / 64; }
  static unsigned Bit(int ch) { return static_cast<unsigned>(ch) % 64; }
  std::array<std::uint64_t, 4> words_{};
};

}  // namespace world
