#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.hpp"
#include "tools/world_check/violation.hpp"

namespace world {

// The room data file as start-up reads it: for each room a number, then 14 texts joined into
// the room's map. The maps are what the game would hold, faults and all.
struct RoomFile {
  std::array<std::string, game::kRoomCount> maps;
  std::vector<Violation> violations;  // rule 1
};

RoomFile ReadRoomFile(std::string_view bytes);

}  // namespace world
