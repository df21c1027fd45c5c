/*
 * Derives from the tests in a room's overlay steps the flag states worth drawing the room in, and
 * translates variables to and from their names. RoomStates collects one set of candidate values
 * per variable and passes them to Combinations, which builds their full product; CandidatesOf and
 * Combinations also serve the command table's conditions.
 */
#include "tools/world_check/room_states.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "common/number.hpp"
#include "game/room_tables.hpp"

namespace world {
namespace {

using S = game::GameState;

struct Named {
  float S::*var;
  const char* name;
};

// The quoted name and the member pointer come from one token, so a table entry cannot pair a
// variable with another's name.
#define KESTRO_VAR(name) \
  Named {                \
    &S::name, #name      \
  }
constexpr Named kNames[] = {
    KESTRO_VAR(NR),    KESTRO_VAR(L),       KESTRO_VAR(H),       KESTRO_VAR(LIVES),
    KESTRO_VAR(SC),    KESTRO_VAR(KS),      KESTRO_VAR(BMB),     KESTRO_VAR(GC),
    KESTRO_VAR(R36SW), KESTRO_VAR(R83LP),   KESTRO_VAR(R23HA),   KESTRO_VAR(R22BL),
    KESTRO_VAR(R54HT), KESTRO_VAR(R49WB),   KESTRO_VAR(MAKEY),   KESTRO_VAR(R56WD),
    KESTRO_VAR(R40HH), KESTRO_VAR(R30FG),   KESTRO_VAR(R53HG),   KESTRO_VAR(R05MW),
    KESTRO_VAR(R26SB), KESTRO_VAR(R54RY),   KESTRO_VAR(R48RC),   KESTRO_VAR(R02BC),
    KESTRO_VAR(R30RR), KESTRO_VAR(R04SH),   KESTRO_VAR(R6DS),    KESTRO_VAR(R10DS),
    KESTRO_VAR(R12KS), KESTRO_VAR(R20DS),   KESTRO_VAR(R20KS),   KESTRO_VAR(R25DS),
    KESTRO_VAR(R32DS), KESTRO_VAR(R38DS),   KESTRO_VAR(R41DS),   KESTRO_VAR(R42DS),
    KESTRO_VAR(R51DS), KESTRO_VAR(R54DS),   KESTRO_VAR(R59DS),   KESTRO_VAR(R100DS),
    KESTRO_VAR(SPECO), KESTRO_VAR(R34SC),   KESTRO_VAR(R84SC),   KESTRO_VAR(R88SC),
    KESTRO_VAR(R89SC), KESTRO_VAR(R90SC),   KESTRO_VAR(R91SC),   KESTRO_VAR(R99SC),
    KESTRO_VAR(R51H),  KESTRO_VAR(R52H),    KESTRO_VAR(R53H),    KESTRO_VAR(R54H),
    KESTRO_VAR(R55H),  KESTRO_VAR(R56H),    KESTRO_VAR(R57H),    KESTRO_VAR(R58H),
    KESTRO_VAR(R59H),  KESTRO_VAR(R510H),   KESTRO_VAR(R48SC),   KESTRO_VAR(MAN),
    KESTRO_VAR(DND),   KESTRO_VAR(VERLETZ), KESTRO_VAR(RAUMCOL), KESTRO_VAR(RAUMOCOL),
};
#undef KESTRO_VAR

// Adds the tested value and one neighbour that gives the opposite result. For kEq 3 these are 3
// and 2, for kEq 0 they are 0 and 1; for kLt 3 they are 3, which fails, and 2, which passes. The
// remaining operators add nothing.
void AddValues(Candidates& c, const game::Test& test) {
  const float v = test.value;
  switch (test.op) {
    case game::Op::kEq:
    case game::Op::kNe:
      c.values.insert(v);
      c.values.insert(v > 0 ? v - 1 : v + 1);
      break;
    case game::Op::kLt:
      c.values.insert(v);
      c.values.insert(v - 1);
      break;
    case game::Op::kNone:
    case game::Op::kScreenIs:
      break;
  }
}

}  // namespace

std::string VarName(float S::*var) {
  for (const Named& n : kNames) {
    if (n.var == var) return n.name;
  }
  return "a variable";
}

float S::*VarByName(std::string_view name) {
  for (const Named& n : kNames) {
    if (name == n.name) return n.var;
  }
  return nullptr;
}

Candidates& CandidatesOf(std::vector<Candidates>& vars, float S::*var) {
  auto it =
      std::find_if(vars.begin(), vars.end(), [&](const Candidates& c) { return c.var == var; });
  // The insertion may move the whole vector, so a reference from an earlier call must not be used
  // after this one.
  if (it == vars.end()) it = vars.insert(vars.end(), Candidates{var});
  return *it;
}

std::vector<Flags> RoomStates(int room) {
  std::vector<Candidates> vars;
  for (const game::OverlayStep& step : game::kRoomOverlayTable) {
    if (step.room != room) continue;
    for (const game::Test& test : step.tests) {
      if (test.var != nullptr) AddValues(CandidatesOf(vars, test.var), test);
    }
  }
  return Combinations(vars);
}

std::vector<Flags> Combinations(const std::vector<Candidates>& vars) {
  // Starts from one state with no settings, so a room without tests still gets that one. Each
  // variable then multiplies the count by its number of values: {0, 5, 6} with {0, 1} gives six
  // states.
  std::vector<Flags> states{Flags{}};
  for (const Candidates& c : vars) {
    std::vector<Flags> grown;
    for (const Flags& base : states) {
      for (float value : c.values) {
        Flags f = base;
        if (value != 0) f.push_back({c.var, value});
        grown.push_back(std::move(f));
      }
    }
    states = std::move(grown);
  }
  return states;
}

std::string Describe(const Flags& flags) {
  if (flags.empty()) return "a new game";
  std::string text;
  for (const Setting& s : flags) {
    if (!text.empty()) text += ", ";
    text += VarName(s.var) + " = " + common::NumberDigits(s.value);
  }
  return text;
}

}  // namespace world
