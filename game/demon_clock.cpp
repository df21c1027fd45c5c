#include "game/demon_clock.hpp"

namespace game {

void ATTIMEOUTHELPERINIT(common::Console& console, ATTIMEOUTHELPERSTRUCT& timer, float ms) {
  timer.PERIODMS = ms;
  timer.DEADLINE = console.TimeOfDay() + ms / 1000.0f;
  timer.ACTIVE = -1;
}

std::int16_t ATTIMEOUTHELPERISTIMEDOUT(common::Console& console, ATTIMEOUTHELPERSTRUCT& timer,
                                       std::int16_t rearm) {
  if (timer.ACTIVE == 0) return 0;
  if (console.TimeOfDay() < timer.DEADLINE) return 0;
  if (rearm != 0) timer.DEADLINE = console.TimeOfDay() + timer.PERIODMS / 1000.0f;
  return -1;
}

void WindowDemonClock::ArmAtStartUp(common::Console& console, GameState& s) {
  ATTIMEOUTHELPERINIT(console, s.DEMONTIMER, s.DND * s.DNDFACTOR);
}

bool WindowDemonClock::StepDue(common::Console& console, GameState& s) {
  return s.DEMON == 1 && ATTIMEOUTHELPERISTIMEDOUT(console, s.DEMONTIMER, 1) == -1;
}

void WindowDemonClock::ArmBySpeedSetting(common::Console& console, GameState& s) {
  ATTIMEOUTHELPERINIT(console, s.DEMONTIMER, s.DND * s.DNDFACTOR);
}

void TextDemonClock::ArmAtDefaults(common::Console& console, GameState& s) {
  s.DEMNEXT = static_cast<float>(console.TickCount()) + s.DND;
}

bool TextDemonClock::StepDue(common::Console& console, GameState& s) {
  if (s.DEMON != 1 || static_cast<float>(console.TickCount()) < s.DEMNEXT) return false;
  s.DEMNEXT = static_cast<float>(console.TickCount()) + s.DND;
  return true;
}

void TextDemonClock::AfterStep(common::Console& console, GameState& s) {
  // Keeps DEMNEXT close to the clock while no demon is about.
  if (static_cast<float>(console.TickCount()) > s.DEMNEXT) {
    s.DEMNEXT = static_cast<float>(console.TickCount()) + s.DND;
  }
}

void TextDemonClock::ArmAtDialogEnd(common::Console& console, GameState& s) {
  s.DEMNEXT = static_cast<float>(console.TickCount()) + s.DND;
}

std::unique_ptr<DemonClock> MakeDemonClock(BuildKind build) {
  if (build == BuildKind::kText) return std::make_unique<TextDemonClock>();
  return std::make_unique<WindowDemonClock>();
}

}  // namespace game
