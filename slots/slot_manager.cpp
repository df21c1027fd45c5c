#include "slots/slot_manager.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/empty_count.hpp"

namespace slots {
namespace {

using namespace std::string_view_literals;

// One slot: where its name stands, the files that hold it, and how many blanks wipe its name.
struct SlotEntry {
  int row;
  std::string SlotManager::*name;
  std::string_view slot_name;  // what AKTIV.GME names
  std::string_view name_file;
  std::string_view save_file;
  // Registered names have at most 8 characters, so 9 blanks already cover the longest.
  int name_blanks;
};

constexpr std::array<SlotEntry, 3> kSlotTable = {{
    {5, &SlotManager::PlayerNameA, "GAMEA", "GAMEA.SVN", "GAMEA.SAV", 9},
    {10, &SlotManager::PlayerNameB, "GAMEB", "GAMEB.SVN", "GAMEB.SAV", 11},
    {15, &SlotManager::PlayerNameC, "GAMEC", "GAMEC.SVN", "GAMEC.SAV", 11},
}};

// The rows the bar visits going down; going up walks the same table backwards. Both wrap.
constexpr std::array kMenuBarCycle = {5, 10, 15, 18, 19, 20};
// Shorter than the menu's cycle, because elimination has a single option row below the slots.
constexpr std::array kEliminationBarCycle = {5, 10, 15, 18};

constexpr int kRegisterRow = 18;
constexpr int kEliminateRow = 19;
constexpr int kQuitRow = 20;
constexpr int kEliminationEndRow = 18;

// Both cycles start on the three slots in slot order, then the rows of their own options.
constexpr bool SlotsLead(std::span<const int> cycle) {
  for (std::size_t i = 0; i < kSlotTable.size(); ++i) {
    if (cycle[i] != kSlotTable[i].row) return false;
  }
  return true;
}
// The bar starts on row 5 and the rows are told apart by number, so a row changed in one table but
// not in the other stops the build here.
static_assert(SlotsLead(kMenuBarCycle) && kMenuBarCycle[3] == kRegisterRow &&
              kMenuBarCycle[4] == kEliminateRow && kMenuBarCycle[5] == kQuitRow);
static_assert(SlotsLead(kEliminationBarCycle) && kEliminationBarCycle[3] == kEliminationEndRow);

// The keys KeyWait answers, as PollKey gives them, and the MenuKey each one sets.
struct MenuKeyEntry {
  std::string_view key;
  std::string_view menu_key;
  int step;  // along a bar cycle: +1 down, -1 up, 0 for Enter
};

constexpr std::string_view kEnter = "\r";

// The sv suffix keeps the length of the literals: the first two keys begin with a zero byte, at
// which a plain C string would end.
constexpr std::array<MenuKeyEntry, 3> kMenuKeys = {{
    {"\0H"sv, "8", -1},
    {"\0P"sv, "2", +1},
    {kEnter, kEnter, 0},
}};

constexpr std::string_view kBar = "\xDB\xDB";
constexpr std::string_view kNoGameSaved = "THERE IS NO GAME SAVED";

// An over-long name is asked again after an empty count, so the cleared line is seen.
constexpr int kRefusedNameCountSteps = 200;
constexpr std::size_t kMaxNameLength = 8;

// Null means that the row belongs to an option and not to a slot; both bar loops rely on this to
// tell the two apart.
const SlotEntry* SlotAtRow(int row) {
  const auto it = std::find_if(kSlotTable.begin(), kSlotTable.end(),
                               [row](const SlotEntry& slot) { return slot.row == row; });
  return it == kSlotTable.end() ? nullptr : &*it;
}

int StepOf(std::string_view menu_key) {
  for (const MenuKeyEntry& entry : kMenuKeys) {
    if (entry.menu_key == menu_key) return entry.step;
  }
  return 0;
}

// Moves along the cycle by index, not by row distance. Up from row 5 in the menu: index 0 - 1
// gives -1, the remainder by 6 stays -1, and adding 6 gives 5, which is row 20. Without that
// addition the index would be negative, as C++ remainders keep the sign. A row that is not in the
// cycle counts as index 0.
int NextBarRow(std::span<const int> cycle, int row, int step) {
  const auto it = std::find(cycle.begin(), cycle.end(), row);
  const auto size = static_cast<std::ptrdiff_t>(cycle.size());
  const std::ptrdiff_t at = it == cycle.end() ? 0 : it - cycle.begin();
  return cycle[static_cast<std::size_t>(((at + step) % size + size) % size)];
}

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// A name goes into its file between double quotes with nothing escaped, so a quote or an
// end-of-file byte would cut it short when it is read back.
bool Storable(const std::string& name) {
  // Eight bytes pass and nine do not; an empty name passes too.
  return name.size() <= kMaxNameLength && name.find_first_of("\"\x1A") == std::string::npos;
}

}  // namespace

void SlotManager::PrintAt(int row, int column, std::string_view text) {
  console_.Locate(row, column);
  console_.PrintText(text, false);
}

// Sets the colour back to 10, so the callers go on drawing in the menu's colour. The text stays
// until the next accepted key, when the bar loops blank row 21.
void SlotManager::ShowMessage(std::string_view text) {
  console_.SetColour(30, 0);
  PrintAt(21, 20, text);
  console_.SetColour(10, 0);
}

std::string SlotManager::ReadName(std::string_view file) {
  console_.OpenFile(std::string(file), common::Console::FileMode::kInput);
  std::string name = console_.ReadTextField();
  console_.CloseAllFiles();
  return name;
}

void SlotManager::WriteText(std::string_view file, const std::string& text) {
  console_.OpenFile(std::string(file), common::Console::FileMode::kOutput);
  console_.WriteRecord({common::Field{text}});
  console_.CloseAllFiles();
}

// Prints over what is there without clearing, so the modes wipe their own rows. Reading the files
// again is also how a new name reaches its member, since RegisterName writes only the file.
void SlotManager::SlotMenu() {
  PlayerNameA = ReadName(kSlotTable[0].name_file);
  // The blanks around the heading wipe the longer heading that a mode left on row 1.
  PrintAt(1, 20, "              - SELECT -           ");
  PlayerNameB = ReadName(kSlotTable[1].name_file);
  PlayerNameC = ReadName(kSlotTable[2].name_file);
  for (const SlotEntry& slot : kSlotTable) PrintAt(slot.row, 40, "--");
  for (const SlotEntry& slot : kSlotTable) PrintAt(slot.row, 20, this->*slot.name);
  PrintAt(kRegisterRow, 20, "REGISTER YOUR NAME");
  PrintAt(kEliminateRow, 20, "ELIMINATION MODE");
  PrintAt(kQuitRow, 20, "QUIT");
}

// Polls without a pause until a listed key comes and drops other keys, so MenuKey is always one of
// the three table values afterwards.
void SlotManager::KeyWait() {
  for (;;) {
    const std::string key = console_.PollKey();
    for (const MenuKeyEntry& entry : kMenuKeys) {
      if (key == entry.key) {
        // Made whole, then moved: GCC 12 wrongly warns (-Wrestrict) on assigning one byte.
        MenuKey = std::string(entry.menu_key);
        return;
      }
    }
  }
}

// Returns only for registration and elimination; starting a game and quitting end the program from
// inside the loop. Each call puts the bar back on the first slot.
SlotManager::Mode SlotManager::MenuLoop() {
  BarRow = 5;
  for (;;) {
    PrintAt(BarRow, 10, kBar);
    console_.PlayTone(1000, 1);
    KeyWait();
    PrintAt(21, 20, Blanks(34));

    if (MenuKey != kEnter) {
      PrintAt(BarRow, 10, Blanks(2));
      BarRow = NextBarRow(kMenuBarCycle, BarRow, StepOf(MenuKey));
      continue;
    }
    if (const SlotEntry* slot = SlotAtRow(BarRow)) {
      if ((this->*slot->name).empty()) {
        ShowMessage(kNoGameSaved);
        continue;
      }
      // Must be written and closed before the game starts, since StartGame reads this record to
      // find the saved game: row 10 writes GAMEB, which leads to GAMEB.SAV.
      console_.OpenFile("AKTIV.GME", common::Console::FileMode::kOutput);
      console_.WriteRecord({common::Field{std::string(slot->slot_name)}});
      console_.CloseAllFiles();
      console_.RunProgram("KESTRO.TRF");
    }
    const auto empty = [this](const SlotEntry& slot) { return (this->*slot.name).empty(); };
    switch (BarRow) {
      case kRegisterRow:
        // This test is what guarantees RegisterName a free slot. The continue statements in this
        // switch go on with the outer loop, so the bar stays on its row.
        if (std::none_of(kSlotTable.begin(), kSlotTable.end(), empty)) {
          ShowMessage("YOU CAN'T SAVE MORE GAMES");
          continue;
        }
        return Mode::kRegister;
      case kEliminateRow:
        if (std::all_of(kSlotTable.begin(), kSlotTable.end(), empty)) {
          ShowMessage("YOU DON'T NEED ELIMINATION MODE");
          continue;
        }
        return Mode::kEliminate;
      case kQuitRow:
        console_.ClearScreen();
        console_.CloseAllFiles();
        console_.EndProgram();
    }
  }
}

void SlotManager::RegisterName() {
  // 72 blanks from column 4 end in column 75, inside the frame's side at column 78.
  for (int row = 4; row <= 21; ++row) PrintAt(row, 4, Blanks(72));
  PrintAt(1, 27, "- REGISTER YOUR NAME -");
  for (;;) {
    console_.Locate(8, 30);
    TypedName = console_.ReadLine("ENTER NAME");
    if (Storable(TypedName)) break;
    PrintAt(8, 30, Blanks(43));
    console_.Pause(common::EmptyCountMs(kRefusedNameCountSteps));
  }
  // The first free slot, whatever the bar pointed at.
  const auto free = std::find_if(kSlotTable.begin(), kSlotTable.end(),
                                 [this](const SlotEntry& s) { return (this->*s.name).empty(); });
  // Reached only if the slots filled up without MenuLoop's test. ProgramError has to end the
  // program, because the next line dereferences the iterator.
  if (free == kSlotTable.end()) ProgramError();
  WriteText(free->name_file, TypedName);
  PrintAt(8, 30, Blanks(37));
}

void SlotManager::ProgramError() {
  console_.ClearScreen();
  console_.SetColour(30, 0);
  console_.Locate(8, 30);
  console_.PrintText("PROGRAMMFEHLER", true);
  console_.PrintText("ENDE DURCH TASTENDRUCK", true);
  console_.WaitKey();
  console_.EndProgram();
}

void SlotManager::EliminateSlot() {
  PrintAt(1, 30, "- ELIMINATION MODE -        ");
  PrintAt(kRegisterRow, 20, Blanks(22));
  PrintAt(kEliminateRow, 20, Blanks(20));
  PrintAt(kEliminationEndRow, 20, "ELIMINATION END");
  PrintAt(kEliminateRow, 10, Blanks(2));
  PrintAt(kQuitRow, 10, Blanks(17));
  EliminationRow = 5;
  for (;;) {
    PrintAt(EliminationRow, 10, kBar);
    KeyWait();
    PrintAt(21, 20, Blanks(41));
    console_.PlayTone(1000, 1);

    if (MenuKey != kEnter) {
      PrintAt(EliminationRow, 10, Blanks(2));
      EliminationRow = NextBarRow(kEliminationBarCycle, EliminationRow, StepOf(MenuKey));
      continue;
    }
    const SlotEntry* slot = SlotAtRow(EliminationRow);
    if (!slot) {  // ELIMINATION END
      for (int row = 4; row <= 21; ++row) PrintAt(row, 4, Blanks(60));
      return;
    }
    std::string& name = this->*slot->name;
    if (name.empty()) {
      ShowMessage(kNoGameSaved);
      continue;
    }
    console_.PlayTone(37, 1);
    // Both files or neither: an emptied name over a kept game would hand the old player's game
    // to the next one who registers here.
    if (!console_.CanWrite(std::string(slot->name_file)) ||
        !console_.CanWrite(std::string(slot->save_file))) {
      continue;
    }
    WriteText(slot->name_file, "");
    WriteText(slot->save_file, "");
    name.clear();
    PrintAt(slot->row, 20, Blanks(slot->name_blanks));
  }
}

}  // namespace slots
