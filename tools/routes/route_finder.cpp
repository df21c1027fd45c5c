#include "tools/routes/route_finder.hpp"

#include <deque>

#include "game/play_loop.hpp"
#include "game/saved_game.hpp"

namespace routes {
namespace {

using Kind = world::MoveResult::Kind;

bool Quiet(const world::MoveResult& r) {
  return r.lives == 0 && r.waits == 0 && r.beeps == 0 && !r.state_changed &&
         r.field_changes.empty();
}

}  // namespace

world::Flags FlagsOf(const game::GameState& s) {
  world::Flags flags;
  for (auto field : game::kSavedFields) {
    if (field == &game::GameState::L || field == &game::GameState::H ||
        field == &game::GameState::NR)
      continue;
    flags.push_back({field, s.*field});
  }
  return flags;
}

std::string KeyOf(world::Dir dir) {
  return std::string("\"") + world::MoveKey(dir) + "\"";
}

const world::Drawn& RouteFinder::Drawn(int room) {
  auto it = drawn_.find(room);
  if (it == drawn_.end()) it = drawn_.emplace(room, probe_.Draw(room, flags_)).first;
  return it->second;
}

bool RouteFinder::MayEnter(int room) const {
  if (room == goal_->room || through_->count(room)) return true;
  return !const_cast<RouteFinder*>(this)->Drawn(room).state_changed;
}

RouteFinder::Leg RouteFinder::Step(const Node& n, world::Dir dir) {
  const auto key = std::make_tuple(n, static_cast<int>(dir));
  if (auto it = legs_.find(key); it != legs_.end()) return it->second;
  Leg leg;
  if (n.labyrinth) {
    const world::MoveResult r = probe_.LabyrinthMove(n.room, n.at, dir);
    if (r.kind == Kind::kMoved) leg.to = Node{n.room, r.at, true, true};
    if (r.kind == Kind::kRoom && MayEnter(r.room)) leg.to = Node{r.room, r.at, false, true};
    return legs_[key] = leg;
  }
  const bool in_view = !n.fresh && n.room == view_room_;
  const world::Spot t = world::Toward(n.at, dir);
  const std::span<const world::Mark> marks =
      in_view ? std::span<const world::Mark>(view_marks_) : std::span<const world::Mark>();
  if (t.Inside()) {
    const std::uint8_t ch = in_view ? view_[static_cast<std::size_t>(t.Index())]
                                    : Drawn(n.room).field[static_cast<std::size_t>(t.Index())];
    if (ch == ' ') {
      leg.to = Node{n.room, t, false, n.fresh};
      return legs_[key] = leg;
    }
    if (game::IsWall(ch)) return legs_[key] = leg;
  }
  const world::MoveResult r = probe_.Move(n.room, flags_, n.at, dir, marks);
  leg.eventful = !Quiet(r);
  if (leg.eventful) return legs_[key] = leg;
  switch (r.kind) {
    case Kind::kMoved:
      leg.to = Node{n.room, r.at, false, n.fresh};
      break;
    case Kind::kRoom:
      if (MayEnter(r.room)) leg.to = Node{r.room, r.at, false, true};
      break;
    case Kind::kLabyrinth:
      leg.to = Node{n.room, r.at, true, true};
      break;
    default:
      break;
  }
  return legs_[key] = leg;
}

std::optional<Route> RouteFinder::Find(const LiveGame& live, const Goal& goal,
                                       const std::set<int>& through) {
  const game::GameState& s = live.state();
  flags_ = FlagsOf(s);
  goal_ = &goal;
  through_ = &through;
  drawn_.clear();
  legs_.clear();
  view_room_ = static_cast<int>(s.NR);
  const world::Spot here{static_cast<int>(s.L), static_cast<int>(s.H)};
  // The room in view: what the screen shows beyond a fresh drawing, but the figure and the
  // demon, which do not stay where they are.
  view_marks_.clear();
  const world::Field& fresh = Drawn(view_room_).field;
  for (int i = 0; i < world::kFieldCells; ++i) {
    const world::Spot at = world::Spot::At(i);
    view_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(live.At(at.row, at.column));
    const bool demon =
        s.DEMON == 1 && at == world::Spot{static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX)};
    if (at == here || demon)
      view_[static_cast<std::size_t>(i)] = fresh[static_cast<std::size_t>(i)];
    if (view_[static_cast<std::size_t>(i)] != fresh[static_cast<std::size_t>(i)]) {
      view_marks_.push_back({at, view_[static_cast<std::size_t>(i)]});
    }
  }
  const Node start{view_room_, here, live.in_labyrinth(), false};
  std::map<Node, std::pair<Node, world::Dir>> parent;
  std::set<Node> seen{start};
  std::deque<Node> queue{start};
  const auto path_to = [&](Node n) {
    Route route;
    while (n != start) {
      const auto& [from, dir] = parent.at(n);
      route.moves.insert(route.moves.begin(), dir);
      route.nodes.insert(route.nodes.begin(), n);
      n = from;
    }
    return route;
  };
  const auto at_goal = [&](const Node& n) {
    return !n.labyrinth && n.room == goal.room && n.at == goal.at;
  };
  if (goal.kind == Goal::Kind::kStand && at_goal(start)) return Route{};
  while (!queue.empty()) {
    const Node n = queue.front();
    queue.pop_front();
    for (world::Dir dir : world::kDirs) {
      if (goal.kind == Goal::Kind::kOnto && !n.labyrinth && n.room == goal.room &&
          world::Toward(n.at, dir) == goal.at) {
        Route route = path_to(n);
        route.moves.push_back(dir);
        route.nodes.push_back({goal.room, goal.at, false, n.fresh});
        return route;
      }
      const Leg leg = Step(n, dir);
      if (!leg.to || !seen.insert(*leg.to).second) continue;
      parent.emplace(*leg.to, std::pair{n, dir});
      if (goal.kind == Goal::Kind::kStand && at_goal(*leg.to)) return path_to(*leg.to);
      queue.push_back(*leg.to);
    }
  }
  return std::nullopt;
}

}  // namespace routes
