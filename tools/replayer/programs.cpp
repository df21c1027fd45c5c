/*
 * Holds the table that ties each runner name to a program file name and an entry function. A
 * program left out of the build keeps its row with a null entry, so callers can tell it from an
 * unknown name. The two kestro rows share one file name and differ in build kind and in their last
 * field.
 */
#include "tools/replayer/programs.hpp"

// The build defines KESTRO_BUILT, MERIVALT_BUILT and ZARPELO_BUILT for the programs it has.
#ifdef KESTRO_BUILT
#include "game/kestro.hpp"
#endif
#ifdef MERIVALT_BUILT
#include "slots/merivalt.hpp"
#endif
#ifdef ZARPELO_BUILT
#include "finale/zarpelo.hpp"
#endif

namespace replay {

const std::vector<common::HeadlessProgram>& Programs() {
  // Built on the first call; later calls return the same table.
  static const std::vector<common::HeadlessProgram> programs = {
#ifdef KESTRO_BUILT
      {"kestro-text", "KESTRO.TRF",
       [](common::Console& c) { game::RunKestro(c, game::BuildKind::kText); }, false},
      {"kestro-window", "KESTRO.TRF",
       [](common::Console& c) { game::RunKestro(c, game::BuildKind::kWindow); }, true},
#else
      {"kestro-text", "KESTRO.TRF", nullptr, false},
      {"kestro-window", "KESTRO.TRF", nullptr, true},
#endif
#ifdef MERIVALT_BUILT
      {"merivalt", "MERIVALT.TRF", [](common::Console& c) { slots::SlotManagerMain(c); }, false},
#else
      {"merivalt", "MERIVALT.TRF", nullptr, false},
#endif
#ifdef ZARPELO_BUILT
      {"zarpelo", "ZARPELO.TRF", [](common::Console& c) { finale::FinaleMain(c); }, false},
#else
      {"zarpelo", "ZARPELO.TRF", nullptr, false},
#endif
  };
  return programs;
}

}  // namespace replay
