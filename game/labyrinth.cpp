#include "game/labyrinth.hpp"

namespace game {

// Not built yet: the room is entered again at the entry cell instead of the labyrinth.
Step EnterLabyrinth(Game&) {
  return Step::EnterRoom;
}

// Not built yet: leaves the labyrinth at once.
Step LabyrinthStep(Game&) {
  return Step::EnterRoom;
}

// Not built yet: leaves the labyrinth at once.
Step LabyrinthTeleport(Game&) {
  return Step::EnterRoom;
}

}  // namespace game
