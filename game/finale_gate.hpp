#pragma once

#include <array>

#include "game/game.hpp"

namespace game {

// The 18 treasure flags the gate tests, in its three groups and their order.
inline constexpr std::array<float GameState::*, 6> kTreasureGroup1 = {
    &GameState::R36SW, &GameState::R83LP, &GameState::R23HA,
    &GameState::R22BL, &GameState::R54HT, &GameState::R49WB};
inline constexpr std::array<float GameState::*, 5> kTreasureGroup2 = {
    &GameState::MAKEY, &GameState::R56WD, &GameState::R40HH, &GameState::R30FG, &GameState::R53HG};
inline constexpr std::array<float GameState::*, 7> kTreasureGroup3 = {
    &GameState::R05MW, &GameState::R26SB, &GameState::R54RY, &GameState::R48RC,
    &GameState::R02BC, &GameState::R30RR, &GameState::R04SH};

// Label 7000: with all 18 treasures the game hands over to the finale and ends, saving
// nothing; otherwise it refuses and play goes on at step 1020.
Step FinaleGate(Game& g);

}  // namespace game
