#pragma once

#include <array>

#include "game/game.hpp"

namespace game {

// The 64 numbers of a saved game, in field order. R54HT stands twice (fields 13 and 42): both
// are written, and on reading the second one counts.
inline constexpr std::array<float GameState::*, 64> kSavedFields = {
    &GameState::R6DS,  &GameState::R10DS,   &GameState::R12KS, &GameState::R20DS,
    &GameState::R20KS, &GameState::R25DS,   &GameState::R32DS, &GameState::R34SC,
    &GameState::R38DS, &GameState::R41DS,   &GameState::R42DS, &GameState::R51DS,
    &GameState::R54HT, &GameState::R54DS,   &GameState::R59DS, &GameState::R51H,
    &GameState::R52H,  &GameState::R53H,    &GameState::R54H,  &GameState::R55H,
    &GameState::R56H,  &GameState::R57H,    &GameState::R58H,  &GameState::R59H,
    &GameState::R510H, &GameState::R48SC,   &GameState::R88SC, &GameState::R89SC,
    &GameState::R90SC, &GameState::R91SC,   &GameState::R99SC, &GameState::L,
    &GameState::H,     &GameState::LIVES,   &GameState::R36SW, &GameState::R83LP,
    &GameState::SC,    &GameState::KS,      &GameState::BMB,   &GameState::R23HA,
    &GameState::R22BL, &GameState::R54HT,   &GameState::R49WB, &GameState::GC,
    &GameState::MAKEY, &GameState::R56WD,   &GameState::R40HH, &GameState::R30FG,
    &GameState::R53HG, &GameState::R05MW,   &GameState::R26SB, &GameState::R54RY,
    &GameState::R48RC, &GameState::R02BC,   &GameState::R30RR, &GameState::R04SH,
    &GameState::NR,    &GameState::MAN,     &GameState::SPECO, &GameState::R100DS,
    &GameState::R84SC, &GameState::VERLETZ, &GameState::DND,   &GameState::RAUMOCOL,
};

// The marker of a game in progress: the first record of a saved game.
inline constexpr char kGameMarker[] = "\x05";

// The slot's saved-game file ("GAMEA.SAV" ...), or empty when GAMEN names no slot.
std::string SavedGameFile(const GameState& s);

// Label 5060: writes the marker and the 64 numbers to the slot's file. Prints nothing.
void SaveGame(Game& g);

// Label 80: reads the 64 numbers from the open file 1 into their variables, up to the end of
// the file.
void ReadSavedFields(Game& g);

}  // namespace game
