#include "game/settings.hpp"

namespace game {

// Not built yet: no dialog; nothing changes.
void SettingsCommand(Game&) {}

}  // namespace game
