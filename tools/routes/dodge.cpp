#include "tools/routes/dodge.hpp"

#include <array>
#include <deque>
#include <limits>

#include "tools/routes/route_finder.hpp"

namespace routes {
namespace {

constexpr int kFar = std::numeric_limits<int>::max() / 4;
// A contact costs this many moves' worth of way.
constexpr int kContactCost = 12;

using Distances = std::array<int, world::kFieldCells>;

world::Spot Here(const LiveGame& live) {
  return {static_cast<int>(live.state().L), static_cast<int>(live.state().H)};
}

bool DemonAt(const LiveGame& live, world::Spot at) {
  const game::GameState& s = live.state();
  return s.DEMON == 1 && at == world::Spot{static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX)};
}

// Moves to `to` over the blank cells of the room as the screen shows it (the figure and the
// demon stand on cells that count as blank).
Distances DistancesTo(const LiveGame& live, world::Spot to) {
  Distances d;
  d.fill(kFar);
  const auto open = [&](world::Spot at) {
    return at.Inside() &&
           (live.At(at.row, at.column) == ' ' || at == Here(live) || DemonAt(live, at));
  };
  std::deque<world::Spot> queue{to};
  d[static_cast<std::size_t>(to.Index())] = 0;
  while (!queue.empty()) {
    const world::Spot at = queue.front();
    queue.pop_front();
    for (world::Dir dir : world::kDirs) {
      const world::Spot n = world::Toward(at, dir);
      if (!open(n) || d[static_cast<std::size_t>(n.Index())] != kFar) continue;
      d[static_cast<std::size_t>(n.Index())] = d[static_cast<std::size_t>(at.Index())] + 1;
      queue.push_back(n);
    }
  }
  return d;
}

int Contacts(const game::GameState& before, const game::GameState& after) {
  return static_cast<int>((after.VERV - before.VERV) +
                          (before.LIVES - after.LIVES) * after.VERLETZ);
}

int DistanceAt(const Distances& d, world::Spot at) {
  return at.Inside() ? d[static_cast<std::size_t>(at.Index())] : kFar;
}

// The neighbour nearest to the target, if it is nearer than where the figure stands.
std::optional<world::Dir> Downhill(const Distances& d, world::Spot at) {
  std::optional<world::Dir> best;
  int nearest = DistanceAt(d, at);
  for (world::Dir dir : world::kDirs) {
    const int n = DistanceAt(d, world::Toward(at, dir));
    if (n < nearest) {
      nearest = n;
      best = dir;
    }
  }
  return best;
}

}  // namespace

bool Dodge(LiveGame& live, world::Spot to, std::optional<world::Dir> then, std::string& keys,
           int& moves, const DodgeOptions& options) {
  const int room = static_cast<int>(live.state().NR);
  for (int made = 0; made < options.max_moves; ++made) {
    if (static_cast<int>(live.state().NR) != room || live.in_labyrinth()) return true;
    if (Here(live) == to) {
      if (!then) return true;
      const std::string key = options.wait + " " + KeyOf(*then) + " ";
      keys += key;
      ++moves;
      return live.Play(key);
    }
    const Distances d = DistancesTo(live, to);
    if (DistanceAt(d, Here(live)) >= kFar) return false;
    // Each candidate: one move (or a wait), then greedy moves toward the target.
    std::optional<std::string> best_key;
    long best = std::numeric_limits<long>::max();
    const LiveGame::Checkpoint start = live.Save();
    const game::GameState before = live.state();
    std::array<std::optional<world::Dir>, 5> candidates = {std::nullopt};
    for (std::size_t i = 0; i < 4; ++i) candidates[i + 1] = world::kDirs[i];
    for (const auto& candidate : candidates) {
      if (candidate && DistanceAt(d, world::Toward(Here(live), *candidate)) >= kFar) continue;
      const std::string key = options.wait + (candidate ? " " + KeyOf(*candidate) : "") + " ";
      bool alive = live.Play(key);
      int steps = 1;
      for (int k = 0; alive && k < options.lookahead && Here(live) != to; ++k) {
        const auto next = Downhill(d, Here(live));
        alive = live.Play(options.wait + (next ? " " + KeyOf(*next) : ""));
        ++steps;
      }
      const long score = alive ? static_cast<long>(Contacts(before, live.state())) * kContactCost +
                                     steps + DistanceAt(d, Here(live))
                               : std::numeric_limits<long>::max() - 1;
      if (score < best) {
        best = score;
        best_key = key;
      }
      live.Restore(start);
    }
    if (!best_key) return false;
    keys += *best_key;
    ++moves;
    if (!live.Play(*best_key)) return false;
  }
  return false;
}

}  // namespace routes
