#pragma once

// Crossing a demon's room: the demon is faster than a figure that waits between its moves, so
// the way through is searched on the live game itself: lines of play, each move (or a wait)
// played and taken back, the best of them kept at every move (fewest contacts, then fewest
// moves), until one stands on the target.

#include <optional>
#include <string>
#include <vector>

#include "tools/routes/live_game.hpp"
#include "tools/world_check/world_probe.hpp"

namespace routes {

struct DodgeOptions {
  std::string wait = "WAIT:150";
  int beam = 24;        // lines of play kept at each move
  int max_moves = 120;  // before giving up on the room
};

// A cell to stand on, and the move to make from there (out of the room, or onto the goal).
struct DodgeTarget {
  world::Spot at;
  std::optional<world::Dir> then;
};

// Walks the live game, within its room and over blank cells, onto one of the targets and makes
// its move. Each key played is appended to `keys`. False when no way is found or the moves run
// out.
bool Dodge(LiveGame& live, const std::vector<DodgeTarget>& targets, std::string& keys, int& moves,
           const DodgeOptions& options = {});

}  // namespace routes
