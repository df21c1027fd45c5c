#pragma once

#include "game/game.hpp"

namespace game {

// Label 6000: one step of the room's demon toward the player, contacts and lives.
void MoveDemon(Game& g);

}  // namespace game
