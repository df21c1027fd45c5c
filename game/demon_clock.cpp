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
  const float now = console.TimeOfDay();
  // The time of day went back to 0 at midnight: a deadline set late in the day would not come
  // round again until the next evening, so the period starts again from now.
  const float one_period_on = now + timer.PERIODMS / 1000.0f;
  if (timer.DEADLINE > one_period_on) {
    timer.DEADLINE = one_period_on;
    return 0;
  }
  if (now < timer.DEADLINE) return 0;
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

void TextDemonClock::Arm(common::Console& console, GameState& s) {
  armed_delay_ = s.DND;
  s.DEMNEXT = static_cast<float>(console.TickCount()) + s.DND;
}

void TextDemonClock::ArmAtDefaults(common::Console& console, GameState& s) {
  Arm(console, s);
}

bool TextDemonClock::StepDue(common::Console& console, GameState& s) {
  // The tick count went back (from 32767 to -32768, or to 0 at midnight): DEMNEXT would lie
  // above every reading for up to an hour, so the period starts again from now. Measured
  // against the delay DEMNEXT was armed with, as the first period keeps the default delay
  // whatever DND the saved game brings.
  if (s.DEMNEXT > static_cast<float>(console.TickCount()) + armed_delay_) Arm(console, s);
  if (s.DEMON != 1 || static_cast<float>(console.TickCount()) < s.DEMNEXT) return false;
  Arm(console, s);
  return true;
}

void TextDemonClock::AfterStep(common::Console& console, GameState& s) {
  // Keeps DEMNEXT close to the clock while no demon is about.
  if (static_cast<float>(console.TickCount()) > s.DEMNEXT) Arm(console, s);
}

void TextDemonClock::ArmAtDialogEnd(common::Console& console, GameState& s) {
  Arm(console, s);
}

std::unique_ptr<DemonClock> MakeDemonClock(BuildKind build) {
  if (build == BuildKind::kText) return std::make_unique<TextDemonClock>();
  return std::make_unique<WindowDemonClock>();
}

}  // namespace game
