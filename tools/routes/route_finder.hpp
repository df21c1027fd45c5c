#pragma once

// Shortest routes over the rooms as the game draws them, for the flags of a game in play.

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/routes/live_game.hpp"
#include "tools/world_check/world_probe.hpp"

namespace routes {

struct Node {
  int room = 0;
  world::Spot at;
  bool labyrinth = false;
  // Once the room in view is left, every room is drawn afresh.
  bool fresh = false;
  auto operator<=>(const Node&) const = default;
};

struct Goal {
  enum class Kind {
    kStand,  // end standing on the cell
    kOnto,   // end with a move onto the cell, whatever it does (a pick-up, a bump, the gate)
  };
  Kind kind = Kind::kStand;
  int room = 0;
  world::Spot at;
};

struct Route {
  std::vector<world::Dir> moves;
  std::vector<Node> nodes;  // where each move leaves the figure; for kOnto the last is a guess
};

class RouteFinder {
 public:
  explicit RouteFinder(world::Probe& probe) : probe_(probe) {}

  // From where the live game stands to the goal, over the room in view as the screen shows it
  // and every other room as room entry draws it for the game's flags. On the way, no move may
  // change more than the figure's place (no pick-up, bump, mine or message), and no room may
  // be entered whose entry changes the game (a key used or found), but the goal's room and
  // those in `through`.
  std::optional<Route> Find(const LiveGame& live, const Goal& goal,
                            const std::set<int>& through = {});

 private:
  struct Leg {
    std::optional<Node> to;
    bool eventful = false;
  };
  Leg Step(const Node& n, world::Dir dir);
  const world::Drawn& Drawn(int room);
  bool MayEnter(int room) const;

  world::Probe& probe_;
  // For the current search.
  world::Flags flags_;
  int view_room_ = -1;
  world::Field view_{};
  std::vector<world::Mark> view_marks_;
  const Goal* goal_ = nullptr;
  const std::set<int>* through_ = nullptr;
  std::map<int, world::Drawn> drawn_;
  std::map<std::tuple<Node, int>, Leg> legs_;
};

// The flags of a game in play, as settings for the probe: every saved number but the position.
world::Flags FlagsOf(const game::GameState& s);

// A move as its key: "8", "2", "4" or "6".
std::string KeyOf(world::Dir dir);

}  // namespace routes
