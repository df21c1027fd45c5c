#pragma once

#include <array>
#include <span>
#include <string_view>

#include "game/game.hpp"

namespace game {

// A test of the game state: a variable equal to or above a value.
struct Condition {
  enum class Op { kNone, kEq, kAbove };
  float GameState::*var = nullptr;
  Op op = Op::kNone;
  float value = 0;

  bool Holds(const GameState& s) const {
    switch (op) {
      case Op::kNone:
        return true;
      case Op::kEq:
        return s.*var == value;
      case Op::kAbove:
        return s.*var > value;
    }
    return false;
  }
};

inline constexpr int kAnyRoom = -1;

struct Command {
  int entry;
  int room;  // kAnyRoom for every room
  std::array<Condition, 2> conditions;
  std::array<std::string_view, 4> phrasings;  // unused ones empty
  Step (*carry_out)(Game&, Step next);
  Step next;  // where play goes on, unless the entry hands it elsewhere
};

// The command table, in the order in which it is tried (the world checker reads it too).
std::span<const Command> CommandTable();

// Label 4000: one typed command line, opened by the key in X, matched against the command
// table. Returns where play goes on: step 1130 after an entry or the refusal, step 1140 after a
// settings dialog, step 1010 when the line was abandoned, StartGame after a confirmed restart.
Step HandleTypedCommand(Game& g);

}  // namespace game
