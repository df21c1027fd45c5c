#include "game/demons.hpp"

namespace game {

// Not built yet: the demon stands still and is never drawn.
void MoveDemon(Game&) {}

}  // namespace game
