/*
 * Draws all rooms in all their states up front and answers questions about moves on demand. The
 * constructor records which characters each cell shows and the first state showing each; Onto uses
 * that record to choose the state to ask the probe about. Answers stay in maps whose entries do
 * not move, so returned references and pointers hold while the Atlas lives.
 */
#include "tools/world_check/atlas.hpp"

#include "tools/world_check/room_states.hpp"

namespace world {

Atlas::Atlas(Probe& probe) : probe_(probe), rooms_(game::kRoomCount) {
  for (int nr = 0; nr < game::kRoomCount; ++nr) {
    Room& room = rooms_[static_cast<std::size_t>(nr)];
    const std::string& map = probe_.maps()[static_cast<std::size_t>(nr)];
    for (int i = 0; i < kFieldCells; ++i) {
      // Maps shorter than the field are filled out with spaces.
      room.map[static_cast<std::size_t>(i)] =
          static_cast<std::size_t>(i) < map.size() ? static_cast<std::uint8_t>(map[i]) : ' ';
    }
    room.states = RoomStates(nr);
    for (std::size_t s = 0; s < room.states.size(); ++s) {
      room.drawn.push_back(probe_.Draw(nr, room.states[s]));
      const Field& field = room.drawn.back().field;
      for (int i = 0; i < kFieldCells; ++i) {
        const std::uint8_t ch = field[static_cast<std::size_t>(i)];
        // States are visited in ascending order and emplace leaves an existing entry alone, so the
        // lowest state index is kept.
        if (room.shown[static_cast<std::size_t>(i)].Set(ch))
          room.first_state.emplace(std::pair(i, int{ch}), s);
      }
    }
  }
}

const MoveResult& Atlas::Edge(int nr, Spot from, Dir dir) {
  const auto key = std::make_tuple(nr, from.Index(), static_cast<int>(dir));
  auto it = edges_.find(key);
  if (it == edges_.end()) {
    it = edges_.emplace(key, probe_.Move(nr, room(nr).states.front(), from, dir)).first;
  }
  return it->second;
}

const MoveResult* Atlas::Onto(int nr, Spot target, Dir dir, std::uint8_t ch) {
  // The move starts one cell back from the target, against its direction.
  const Spot from = Toward(target, Opposite(dir));
  if (!from.Inside()) return nullptr;
  const auto key = std::make_tuple(nr, target.Index(), static_cast<int>(dir), static_cast<int>(ch));
  auto it = moves_.find(key);
  if (it == moves_.end()) {
    const Room& r = room(nr);
    const auto state = r.first_state.find({target.Index(), ch});
    MoveResult result;
    if (state != r.first_state.end()) {
      result = probe_.Move(nr, r.states[state->second], from, dir);
    } else {
      const Mark mark{target, ch};
      result = probe_.Move(nr, r.states.front(), from, dir, std::span(&mark, 1));
    }
    it = moves_.emplace(key, std::move(result)).first;
  }
  return &it->second;
}

}  // namespace world
