#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.hpp"
#include "game/steps.hpp"

namespace routes {

// Where a key script left the game: replayed from the manager on with every hand-over
// followed, in a fresh play folder, and stopped where the keys run out.
struct Probe {
  bool in_game = false;  // the keys ran out while the game was running
  bool in_labyrinth = false;
  game::GameState state;
  std::array<std::array<int, 30>, 14> field{};  // the play field as the screen held it
  std::string output;                           // the runner's event lines and last frame
  double time_of_day = 0;                       // seconds, at the tick the keys ran out
};

Probe RunToEnd(const std::filesystem::path& data_dir, const std::string& keys);

}  // namespace routes
