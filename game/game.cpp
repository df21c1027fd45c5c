/*
 * Drives play as a state machine: Run hands the current Step to RunStep, which calls the routine
 * it names and returns the step that routine chose. Routines pass control on by return value, and
 * what must last from one step to the next lives in the shared Game.
 */
#include "game/game.hpp"

#include "game/blocked_moves.hpp"
#include "game/commands.hpp"
#include "game/finale_gate.hpp"
#include "game/labyrinth.hpp"
#include "game/pickups.hpp"
#include "game/play_loop.hpp"
#include "game/quitting.hpp"
#include "game/room_entry.hpp"
#include "game/room_exits.hpp"
#include "game/start_up.hpp"

namespace game {

void ResetGameState(Game& g) {
  // Picks the GameState overload, so this is no recursion; that one resets variables but leaves
  // files open.
  ResetGameState(g.state);
  g.console.CloseAllFiles();
}

Step RunStep(Game& g, Step step) {
  switch (step) {
    case Step::StartGame:
      return StartGame(g);
    case Step::EnterRoom:
      return EnterRoom(g);
    // These labels share one routine, which gets the step to know where to enter: an abandoned
    // command line, for example, resumes at Main1010.
    case Step::Main1000:
    case Step::Main1010:
    case Step::Main1020:
    case Step::Main1030:
    case Step::Main1040:
    case Step::Main1050:
    case Step::Main1060:
    case Step::Main1080:
    case Step::Main1085:
    case Step::Main1090:
    case Step::Main1100:
    case Step::Main1105:
    case Step::Main1110:
    case Step::Main1120:
    case Step::Main1130:
    case Step::Main1140:
      return MainLoop(g, step);
    case Step::BlockerDispatch:
      return BlockerDispatch(g);
    case Step::ExitNorth:
      return ExitNorth(g);
    case Step::ExitSouth:
      return ExitSouth(g);
    case Step::ExitEast:
      return ExitEast(g);
    case Step::ExitWest:
      return ExitWest(g);
    case Step::ExitTableError:
      return ExitTableError(g);
    case Step::BlockedMove:
      return BlockedMove(g);
    case Step::BumpAction:
      return BumpAction(g);
    case Step::CheckPickup:
      return CheckPickup(g);
    case Step::HandleTypedCommand:
      return HandleTypedCommand(g);
    case Step::ConfirmQuit:
      return ConfirmQuit(g);
    case Step::ConfirmSaveAndQuit:
      return ConfirmSaveAndQuit(g);
    case Step::GameOver:
      return GameOver(g);
    case Step::EnterLabyrinth:
      return EnterLabyrinth(g);
    case Step::LabyrinthStep:
      return LabyrinthStep(g);
    case Step::LabyrinthTeleport:
      return LabyrinthTeleport(g);
    case Step::FinaleGate:
      return FinaleGate(g);
    // End has no routine, so running it just yields End again.
    case Step::End:
      break;
  }
  return Step::End;
}

// Starting with End returns at once and runs nothing.
Step Run(Game& g, Step step) {
  while (step != Step::End) step = RunStep(g, step);
  return step;
}

}  // namespace game
