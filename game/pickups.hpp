#pragma once

#include <string_view>

#include "game/game.hpp"

namespace game {

// Label 2000: what the player walked onto, read back from the screen: an item, a mine, a heart
// of room 5, or (for anything else) a blocked move.
Step CheckPickup(Game& g);
// Label 2020: the rising confirmation tune, 500, 750 and 1000 Hz of one tick each.
void PlayOkTune(Game& g);
// Label 5070: one life more, and the hearts row redrawn.
void GainLife(Game& g);
// Label 6010: one life less, and the hearts row redrawn; the main loop notices zero lives.
void LoseLife(Game& g);

// The labels of the status panel's counter lines at column 40.
inline constexpr char kSilverCoinsLabel[] = "SILVER COINS x ";
inline constexpr char kKeysLabel[] = "KEYS         x ";
inline constexpr char kBombsLabel[] = "BOMBS        x ";
inline constexpr char kGoldCoinsLabel[] = "GOLD COINS   x ";

// A counter line of the status panel rewritten whole at (row, 40): the label, then the count
// in its printed form, so a count grown shorter leaves no stale digit.
void PrintCounterLine(Game& g, int row, std::string_view label, float count);

}  // namespace game
