#pragma once

#include <string>

#include "common/console.hpp"

namespace slots {

// The manager's module state and its routines. The main routine draws the frame once and then
// runs SlotMenu and MenuLoop for ever; the two modes come back to SlotMenu.
class SlotManager {
 public:
  enum class Mode { kRegister, kEliminate };

  explicit SlotManager(common::Console& console) : console_(console) {}

  // Reads the three name files and draws the menu over whatever the frame holds.
  void SlotMenu();
  // The bar loop; returns the mode to enter, or ends the program (hand-over, quit).
  Mode MenuLoop();
  // Waits for Up, Down or Enter and sets MenuKey; every other key is ignored.
  void KeyWait();
  // Asks for a name and writes it into the first free slot.
  void RegisterName();
  // Lets the player empty slots until ELIMINATION END.
  void EliminateSlot();

  float EXISTERGBNS = 0;
  std::string PlayerNameA;
  std::string PlayerNameB;
  std::string PlayerNameC;
  int BarRow = 5;
  std::string MenuKey;
  std::string TypedName;
  int EliminationRow = 5;

 private:
  void PrintAt(int row, int column, std::string_view text);
  void ShowMessage(std::string_view text);
  std::string ReadName(std::string_view file);
  void WriteText(std::string_view file, const std::string& text);
  [[noreturn]] void ProgramError();

  common::Console& console_;
};

}  // namespace slots
