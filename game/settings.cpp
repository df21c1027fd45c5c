#include "game/settings.hpp"

#include <string>
#include <string_view>

namespace game {
namespace {

enum class Effect { kPower, kSpeed, kColour };

// The three hidden dialogs. A power or speed answer outside its range sounds the tone and asks
// again; a colour outside its range ends the dialog at once.
struct Dialog {
  std::string_view command;
  std::string_view question;
  float GameState::*answer;
  float low;
  float high;
  bool ask_again;
  int erase_after_answer;  // blanks over the question and answer before the range test
  Effect effect;
};
constexpr Dialog kDialogs[] = {
    {"SET $(?1", "POWER OF DEMONS [1-10]", &GameState::SEBAL, 1, 10, true, 0, Effect::kPower},
    {"SET $(?2", "SPEED OF DEMONS [1-20]", &GameState::SEBBL, 1, 20, true, 0, Effect::kSpeed},
    {"SET $(?3", "NEW COLOR (1-30) ", &GameState::RAUMOCOL, 1, 30, false, 44, Effect::kColour},
};

void Blanks(Game& g, int count) {
  g.console.Locate(22, 32);
  g.console.PrintText(std::string(static_cast<std::size_t>(count), ' '), true);
}

const Dialog* DialogFor(const std::string& command) {
  for (const Dialog& dialog : kDialogs) {
    if (command == dialog.command) return &dialog;
  }
  return nullptr;
}

void Apply(Game& g, Effect effect) {
  GameState& s = g.state;
  switch (effect) {
    case Effect::kPower:
      s.VERLETZ = 13 - s.SEBAL;
      break;
    case Effect::kSpeed:
      s.DND = g.clock.SpeedDelay(s.SEBBL);
      g.clock.ArmBySpeedSetting(g.console, s);
      break;
    case Effect::kColour:
      s.RAUMCOL = s.RAUMOCOL;
      break;
  }
}

}  // namespace

void SettingsCommand(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  const Dialog* dialog = DialogFor(s.LU_TEXT);
  // The question, answer and blanks take the colour in force (7 on black in play).
  for (;;) {
    // Clears the input row where the command was echoed, or the refused answer.
    Blanks(g, 32);
    if (!dialog) break;
    c.Locate(22, 32);
    float& answer = s.*dialog->answer;
    answer = c.ReadLineNumber(dialog->question);
    if (dialog->erase_after_answer > 0) Blanks(g, dialog->erase_after_answer);
    if (!(answer < dialog->low || answer > dialog->high)) {
      Apply(g, dialog->effect);
      break;
    }
    if (!dialog->ask_again) return;
    c.PlayTone(2000, 1);
  }
  s.LU_TEXT.clear();
  Blanks(g, 32);
  g.clock.ArmAtDialogEnd(c, s);
}

}  // namespace game
