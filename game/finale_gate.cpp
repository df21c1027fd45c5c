#include "game/finale_gate.hpp"

#include <span>
#include <string>

namespace game {
namespace {

// A flag counts only when it equals 1; an edited saved game may hold anything.
bool AllHeld(const GameState& s, std::span<float GameState::*const> group) {
  for (auto flag : group) {
    if (s.*flag != 1) return false;
  }
  return true;
}

}  // namespace

Step FinaleGate(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  if (AllHeld(s, kTreasureGroup1)) s.TEIL1 = "OK";
  if (s.TEIL1 == "OK" && AllHeld(s, kTreasureGroup2)) s.TEIL2 = "OK";
  if (s.TEIL2 == "OK" && AllHeld(s, kTreasureGroup3)) c.RunProgram("ZARPELO.TRF");
  c.SetColour(20, 0);
  c.Locate(18, 32);
  c.PrintText("YOU NEED ALL TREASURES TO GO THIS WAY", true);
  c.WaitKey();
  c.SetColour(7, 0);
  c.Locate(18, 32);
  c.PrintText(std::string(37, ' '), true);
  return Step::Main1020;
}

}  // namespace game
