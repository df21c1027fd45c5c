#pragma once

#include <cstdint>
#include <memory>

#include "common/console.hpp"
#include "game/game_state.hpp"
#include "game/kestro.hpp"

namespace game {

// The windowed build's timer routines over TimeOfDay.
void ATTIMEOUTHELPERINIT(common::Console& console, ATTIMEOUTHELPERSTRUCT& timer, float ms);
// -1 when the deadline has passed (re-armed from now when rearm is non-zero), else 0. A
// deadline more than one period ahead (the clock went back at midnight) is re-armed from now.
std::int16_t ATTIMEOUTHELPERISTIMEDOUT(common::Console& console, ATTIMEOUTHELPERSTRUCT& timer,
                                       std::int16_t rearm);

// What paces the demon step: the one place where the two builds differ.
class DemonClock {
 public:
  virtual ~DemonClock() = default;
  // DND of a new game, set with the other defaults at label 20.
  virtual float DefaultDelay() const = 0;
  // Label 20, right after the defaults are set.
  virtual void ArmAtDefaults(common::Console& console, GameState& s) = 0;
  // Start-up, once the saved game is read and its file closed.
  virtual void ArmAtStartUp(common::Console& console, GameState& s) = 0;
  // Main-loop step 1130: true when the demon takes its step now.
  virtual bool StepDue(common::Console& console, GameState& s) = 0;
  // Main-loop step 1130, after the demon's step (or none).
  virtual void AfterStep(common::Console& console, GameState& s) = 0;
  // DND for an accepted speed answer (1 to 20).
  virtual float SpeedDelay(float speed) const = 0;
  // The speed dialog, once DND holds the new delay.
  virtual void ArmBySpeedSetting(common::Console& console, GameState& s) = 0;
  // The end of a settings dialog that ran to its last step.
  virtual void ArmAtDialogEnd(common::Console& console, GameState& s) = 0;
};

// DEMONTIMER over TimeOfDay; DND counts units of DNDFACTOR milliseconds.
class WindowDemonClock : public DemonClock {
 public:
  float DefaultDelay() const override { return 4; }
  void ArmAtDefaults(common::Console&, GameState&) override {}
  void ArmAtStartUp(common::Console& console, GameState& s) override;
  bool StepDue(common::Console& console, GameState& s) override;
  void AfterStep(common::Console&, GameState&) override {}
  float SpeedDelay(float speed) const override { return 22 - speed; }
  void ArmBySpeedSetting(common::Console& console, GameState& s) override;
  void ArmAtDialogEnd(common::Console&, GameState&) override {}
};

// DEMNEXT over TickCount; DND counts clock ticks.
class TextDemonClock : public DemonClock {
 public:
  float DefaultDelay() const override { return 2; }
  void ArmAtDefaults(common::Console& console, GameState& s) override;
  void ArmAtStartUp(common::Console&, GameState&) override {}
  bool StepDue(common::Console& console, GameState& s) override;
  void AfterStep(common::Console& console, GameState& s) override;
  float SpeedDelay(float speed) const override { return 21 - speed; }
  void ArmBySpeedSetting(common::Console&, GameState&) override {}
  void ArmAtDialogEnd(common::Console& console, GameState& s) override;

 private:
  // DEMNEXT = TickCount + DND.
  void Arm(common::Console& console, GameState& s);
  // The DND of the last arming.
  float armed_delay_ = 0;
};

std::unique_ptr<DemonClock> MakeDemonClock(BuildKind build);

}  // namespace game
