#pragma once

namespace game {

// Where play goes on. The game is one flat routine with numbered labels; each stretch of it
// is a routine that returns the step to continue at, and one dispatcher runs them.
enum class Step {
  StartGame,  // label 10
  EnterRoom,  // label 500
  // The main loop, steps 1000 to 1140.
  Main1000,
  Main1010,
  Main1020,
  Main1030,
  Main1040,
  Main1050,
  Main1060,
  Main1080,
  Main1085,
  Main1090,
  Main1100,
  Main1105,
  Main1110,
  Main1120,
  Main1130,
  Main1140,
  BlockerDispatch,
  // The room-exit lists and their fall-through.
  ExitNorth,           // label 600
  ExitSouth,           // label 700
  ExitEast,            // label 800
  ExitWest,            // label 900
  ExitTableError,      // label 609
  BlockedMove,         // label 3000
  BumpAction,          // label 3500
  CheckPickup,         // label 2000
  HandleTypedCommand,  // label 4000
  ConfirmQuit,         // label 5000
  ConfirmSaveAndQuit,  // label 5050
  GameOver,            // label 6020
  EnterLabyrinth,      // label 5080
  LabyrinthStep,       // label 5090
  LabyrinthTeleport,   // label 5100
  FinaleGate,          // label 7000
  End,                 // the program ends
};

}  // namespace game
