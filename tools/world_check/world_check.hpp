#pragma once

// The world checker: the room data file together with the game's own routines and tables.
//
//   1. Format: 103 records, every row 30 characters, nothing the field reader splits a row on.
//   2. Closed edges: where a room has no exit, every edge cell is a wall in every flag state
//      of the room, and no step of the game opens one.
//   3. Doorways line up: an edge cell that is open in some state leads, at the arrival cell the
//      main loop computes, onto a cell of the next room that is no wall in some state.
//   4. Reachability: from a new game's start, over every room in the union of its flag states
//      (a door or barrier that some state or step opens counts as open), every object that
//      room entry draws, every demon's start cell and every map character marked intended can
//      be reached; and no arrival (exit, passage, labyrinth) leaves the figure in a pocket
//      with no way on.
//   5. No accidents: a map character that the game takes (a pick-up, a mine, a heart, a door,
//      a passage, a bump) is marked intended.

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "tools/world_check/violation.hpp"

namespace world {

// A map character that the game takes on purpose.
struct Intended {
  int room = 0;
  Spot at;
  std::uint8_t ch = 0;
  std::string why;
};

// Lines "room row column glyph why", '#' starting a comment line. Faults go to errors as
// "line N: what".
std::vector<Intended> ReadIntended(std::string_view text, std::vector<std::string>& errors);

struct CheckOptions {
  std::bitset<6> rules = 0b111110;  // bit n: rule n
};

struct CheckReport {
  std::vector<Violation> violations;
  int states = 0;   // room drawings
  int reached = 0;  // cells the figure can stand on
  int rooms_entered = 0;
};

CheckReport CheckWorld(std::string_view room_file, const std::vector<Intended>& intended,
                       const CheckOptions& options = {});

}  // namespace world
