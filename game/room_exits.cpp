/*
 * Moves the player to the neighbouring room by number alone. The four exits share one lookup, each
 * with the list of its direction; a match changes NR and hands over to room entry. The main loop
 * has already put the figure at the opposite edge. A room missing from the list leads to an error
 * screen that ends the program.
 */
#include "game/room_exits.hpp"

namespace game {
namespace {

constexpr std::size_t kExitCount =
    std::size(kExitNorth) + std::size(kExitSouth) + std::size(kExitEast) + std::size(kExitWest);
static_assert(std::size(kExitNorth) == 48 && std::size(kExitSouth) == 47 &&
              std::size(kExitEast) == 56 && std::size(kExitWest) == 56 && kExitCount == 207);

// A room stands at most once as a from room of a list, and no exit leads a room to itself.
constexpr bool WellFormed(std::span<const Exit> list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].from == list[i].to) return false;
    if (list[i].from < 0 || list[i].from >= kRoomCount) return false;
    if (list[i].to < 0 || list[i].to >= kRoomCount) return false;
    // With no from room repeated, the first match is the sole one and list order does not matter.
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      if (list[i].from == list[j].from) return false;
    }
  }
  return true;
}
static_assert(WellFormed(kExitNorth) && WellFormed(kExitSouth) && WellFormed(kExitEast) &&
              WellFormed(kExitWest));

// Five lines asking the player to report the room number above.
constexpr const char* kContactLines[] = {
    "BITTE NOTIEREN SIE DIE OBEN GENANNTE RAUMNUMMER",
    "UND BESCHREIBEN SIE KURZ, AUF WELCHEM WEG SIE",
    "DIESEN RAUM VERLASSEN HABEN.",
    "IHR SPIELSTAND BLEIBT WIE BEIM LETZTEN SPEICHERN.",
    "DAS SPIEL ENDET NACH EINEM TASTENDRUCK.",
};
static_assert(std::size(kContactLines) == 5);

Step Lookup(Game& g, std::span<const Exit> list) {
  for (const Exit& exit : list) {
    if (g.state.NR == static_cast<float>(exit.from)) {
      g.state.NR = static_cast<float>(exit.to);
      // Returning at once keeps the new NR from being matched against later rows.
      return Step::EnterRoom;
    }
  }
  // NR is still the room being left, which the error screen prints.
  return Step::ExitTableError;
}

}  // namespace

Step ExitNorth(Game& g) {
  return Lookup(g, kExitNorth);
}
Step ExitSouth(Game& g) {
  return Lookup(g, kExitSouth);
}
Step ExitEast(Game& g) {
  return Lookup(g, kExitEast);
}
Step ExitWest(Game& g) {
  return Lookup(g, kExitWest);
}

Step ExitTableError(Game& g) {
  common::Console& c = g.console;
  c.ClearScreen();
  c.PrintText("FEHLER IN SEKTION 55BU - RAUM ", false);
  c.PrintNumber(g.state.NR, true);
  c.PrintText("BITTE MELDEN SIE DIESEN FEHLER AN:", true);
  c.PrintText("", true);
  for (const char* line : kContactLines) c.PrintText(line, true);
  // The key wait keeps the room number readable until the player has noted it.
  g.state.X = c.WaitKey();
  c.CloseAllFiles();
  c.EndProgram();
}

}  // namespace game
