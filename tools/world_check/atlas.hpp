#pragma once

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "tools/world_check/char_set.hpp"
#include "tools/world_check/world_probe.hpp"

namespace world {

// Every room drawn by the game in each of its flag states, and the answers of the probe to the
// moves asked so far (each asked once).
class Atlas {
 public:
  struct Room {
    std::vector<Flags> states;
    std::vector<Drawn> drawn;  // one per state
    Field map{};               // the map's own characters, as room entry prints them
    // Every character that each cell shows in some state.
    std::array<CharSet, kFieldCells> shown{};
    // The first state in which a cell shows a character, as (cell, character) -> state.
    std::map<std::pair<int, int>, std::size_t> first_state;
  };

  explicit Atlas(Probe& probe);

  const Room& room(int nr) const { return rooms_[static_cast<std::size_t>(nr)]; }
  Probe& probe() { return probe_; }

  // Leaving the field from `from` in `dir` (drawn in the room's first state).
  const MoveResult& Edge(int nr, Spot from, Dir dir);
  // Moving in `dir` onto `target` while it shows `ch`: in the first state that shows it there,
  // else in a new game with the character printed over the cell. None when the move would
  // start outside the field.
  const MoveResult* Onto(int nr, Spot target, Dir dir, std::uint8_t ch);

 private:
  Probe& probe_;
  std::vector<Room> rooms_;
  std::map<std::tuple<int, int, int>, MoveResult> edges_;
  std::map<std::tuple<int, int, int, int>, MoveResult> moves_;
};

}  // namespace world
