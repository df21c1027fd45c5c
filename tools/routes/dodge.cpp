/*
 * Searches for a way through a room by playing it. A breadth-first pass first measures how far
 * each cell lies from the nearest target; a beam search then plays every promising move on the
 * live game, saving a checkpoint after each and restoring one before the next try. The distances
 * rule out moves and rank the lines of play. In the end the game stands either at the end of the
 * best line or back where it started.
 */
#include "tools/routes/dodge.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "tools/routes/route_finder.hpp"

namespace routes {
namespace {

// A quarter of the int range, so that a score can be added to it without overflow.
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
Distances DistancesTo(const LiveGame& live, const std::vector<DodgeTarget>& targets) {
  // The search spreads from all targets at once, so each cell gets the distance to its nearest
  // one. Walls and cells that cannot be reached keep kFar.
  Distances d;
  d.fill(kFar);
  // Inside() has to be tested first, because the other tests and Index() need a cell of the field.
  const auto open = [&](world::Spot at) {
    return at.Inside() &&
           (live.At(at.row, at.column) == ' ' || at == Here(live) || DemonAt(live, at));
  };
  std::deque<world::Spot> queue;
  for (const DodgeTarget& t : targets) {
    // The second test skips a target cell that is listed twice.
    if (!open(t.at) || d[static_cast<std::size_t>(t.at.Index())] == 0) continue;
    d[static_cast<std::size_t>(t.at.Index())] = 0;
    queue.push_back(t.at);
  }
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

// A lost life counts as VERLETZ contacts, which makes up for a drop in VERV. With VERLETZ 10,
// going from VERV 8 and 3 lives to VERV 1 and 2 lives gives (1 - 8) + 10 = 3.
int Contacts(const game::GameState& before, const game::GameState& after) {
  return static_cast<int>((after.VERV - before.VERV) +
                          (before.LIVES - after.LIVES) * after.VERLETZ);
}

int DistanceAt(const Distances& d, world::Spot at) {
  return at.Inside() ? d[static_cast<std::size_t>(at.Index())] : kFar;
}

}  // namespace

bool Dodge(LiveGame& live, const std::vector<DodgeTarget>& targets, std::string& keys, int& moves,
           const DodgeOptions& options) {
  const int room = static_cast<int>(live.state().NR);
  const game::GameState before = live.state();
  const Distances d = DistancesTo(live, targets);
  const auto target_at = [&](world::Spot at) -> const DodgeTarget* {
    for (const DodgeTarget& t : targets) {
      if (t.at == at) return &t;
    }
    return nullptr;
  };
  if (DistanceAt(d, Here(live)) >= kFar) return false;
  struct Line {
    LiveGame::Checkpoint at;
    std::string keys;
    int moves = 0;
    long contacts = 0;
    world::Spot here;
    // Lower is better: no contact in 21 moves scores 21 and beats one contact in 10 moves, which
    // scores 22.
    long Score() const { return contacts * kContactCost + moves; }
  };
  const auto demon_of = [](const game::GameState& s) {
    return std::pair{static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX)};
  };
  const LiveGame::Checkpoint start = live.Save();
  std::vector<Line> beam{{start, "", 0, 0, Here(live)}};
  std::optional<Line> best;
  if (target_at(Here(live))) best = beam.front();
  // A finished line does not end the search, since a longer one with fewer contacts may still
  // score lower.
  for (int depth = 0; depth < options.max_moves && !beam.empty(); ++depth) {
    std::vector<Line> next;
    std::map<std::tuple<world::Spot, std::pair<int, int>, int>, std::size_t> seen;
    for (const Line& line : beam) {
      // Option 0 only waits; 1 to 4 are the four directions.
      for (int option = 0; option < 5; ++option) {
        std::optional<world::Dir> dir;
        if (option > 0) dir = world::kDirs[static_cast<std::size_t>(option - 1)];
        if (dir && DistanceAt(d, world::Toward(line.here, *dir)) >= kFar) continue;
        // Every option starts from the same state. Restoring also clears the stopped state that a
        // failed Play leaves behind.
        live.Restore(line.at);
        const std::string key = options.wait + (dir ? ' ' + KeyOf(*dir) : "") + " ";
        if (!live.Play(key) || static_cast<int>(live.state().NR) != room || live.in_labyrinth()) {
          continue;
        }
        Line grown{live.Save(), line.keys + key, line.moves + 1, Contacts(before, live.state()),
                   Here(live)};
        if (target_at(grown.here)) {
          if (!best || grown.Score() < best->Score()) best = grown;
          continue;
        }
        // Lines that agree in figure, demon and VERV are merged. All lines of one depth have
        // equally many moves, so contacts decide which one stays.
        const auto key3 = std::make_tuple(grown.here, demon_of(live.state()),
                                          static_cast<int>(live.state().VERV));
        // Stores an index, not a pointer, because next may move its elements as it grows.
        const auto [it, fresh] = seen.emplace(key3, next.size());
        if (fresh) {
          next.push_back(std::move(grown));
        } else if (grown.Score() < next[it->second].Score()) {
          next[it->second] = std::move(grown);
        }
      }
    }
    // Lines that cannot beat the best finished one any more are dropped.
    std::erase_if(next, [&](const Line& l) {
      // The distance left is added as the least number of moves still to come.
      return best && l.Score() + DistanceAt(d, l.here) >= best->Score();
    });
    std::sort(next.begin(), next.end(), [&](const Line& a, const Line& b) {
      return a.Score() + DistanceAt(d, a.here) < b.Score() + DistanceAt(d, b.here);
    });
    if (next.size() > static_cast<std::size_t>(options.beam))
      next.resize(static_cast<std::size_t>(options.beam));
    beam = std::move(next);
  }
  if (!best) {
    // Nothing was played for real.
    live.Restore(start);
    return false;
  }
  // The checkpoint already holds the state after these keys, so they are handed to the caller
  // without being played again.
  live.Restore(best->at);
  keys += best->keys;
  moves += best->moves;
  const auto then = target_at(best->here)->then;
  if (!then) return true;
  const std::string key = options.wait + " " + KeyOf(*then) + " ";
  keys += key;
  ++moves;
  // This move is in keys even when Play returns false, so a false result does not always mean an
  // untouched game.
  return live.Play(key);
}

}  // namespace routes
