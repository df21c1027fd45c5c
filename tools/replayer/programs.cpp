#include "tools/replayer/programs.hpp"

#if __has_include("game/kestro.hpp")
#include "game/kestro.hpp"
#define KESTRO_BUILT 1
#endif
#if __has_include("slots/merivalt.hpp")
#include "slots/merivalt.hpp"
#define MERIVALT_BUILT 1
#endif
#if __has_include("finale/zarpelo.hpp")
#include "finale/zarpelo.hpp"
#define ZARPELO_BUILT 1
#endif

namespace replay {

const std::vector<common::HeadlessProgram>& Programs() {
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
