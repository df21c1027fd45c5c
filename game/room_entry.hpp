#pragma once

#include "game/game.hpp"
#include "game/room_tables.hpp"

namespace game {

// Label 500: draws room NR and its objects, places its demon, runs its entry events; always
// goes on at main-loop step 1000.
Step EnterRoom(Game& g);

// Runs the overlay steps of room NR in table order.
void RunRoomOverlay(Game& g);

// The keys line of the status panel at (7, 40).
void PrintKeysLine(Game& g);

}  // namespace game
