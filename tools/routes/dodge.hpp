#pragma once

// Crossing a demon's room: the demon is faster than a figure that waits between its moves,
// so the way through is chosen move by move, each candidate played a few moves ahead on the
// live game and taken back, and the one that brings the fewest contacts and the shortest
// remaining way is played for real.

#include <optional>
#include <string>

#include "tools/routes/live_game.hpp"
#include "tools/world_check/world_probe.hpp"

namespace routes {

struct DodgeOptions {
  std::string wait = "WAIT:150";
  int lookahead = 6;    // greedy moves after the candidate
  int max_moves = 400;  // before giving up on the room
};

// Walks the live game, within its room, onto `to` (blank cells only) and then, when `then` is
// given, makes that move (out of the room, or onto the goal). Each key played is appended to
// `keys`. False when no way is found or the moves run out.
bool Dodge(LiveGame& live, world::Spot to, std::optional<world::Dir> then, std::string& keys,
           int& moves, const DodgeOptions& options = {});

}  // namespace routes
