#pragma once

#include "game/game.hpp"

namespace game {

// Label 6000: one step of the room's demon toward the player. A step that ends next to the
// player is a contact; VERLETZ contacts cost a life.
void MoveDemon(Game& g);

}  // namespace game
