#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

inline constexpr int kRoomCount = 103;

// The demon timer's record: a polled deadline on the scale of TimeOfDay.
struct ATTIMEOUTHELPERSTRUCT {
  float DEADLINE = 0;
  float PERIODMS = 0;
  std::int16_t ACTIVE = 0;  // -1 once armed
};

// Every variable of the game under its own name. Numbers are 32-bit floats holding whole
// values; flags hold 0 or 1. A fresh value is the state at program start: numbers 0, texts
// empty, the timer inactive.
struct GameState {
  // Position and room.
  float NR = 0;
  float L = 0;
  float H = 0;
  float MAN = 0;
  std::array<std::string, kRoomCount> ROOM{};
  std::string WAHLROOM;
  std::string AA, BB, CC, DD, EE, FF, GG, HH, II, JJ, KK, LL, MM, NN;

  // Lives and counters.
  float LIVES = 0;
  std::string LIVE;
  float SC = 0;
  float KS = 0;
  float BMB = 0;
  float GC = 0;

  // Treasures.
  float R36SW = 0;
  float R83LP = 0;
  float R23HA = 0;
  float R22BL = 0;
  float R54HT = 0;
  float R49WB = 0;
  float MAKEY = 0;
  float R56WD = 0;
  float R40HH = 0;
  float R30FG = 0;
  float R53HG = 0;
  float R05MW = 0;
  float R26SB = 0;
  float R54RY = 0;
  float R48RC = 0;
  float R02BC = 0;
  float R30RR = 0;
  float R04SH = 0;

  // Doors, passages and room events.
  float R6DS = 0;
  float R10DS = 0;
  float R12KS = 0;
  float R20DS = 0;
  float R20KS = 0;
  float R25DS = 0;
  float R32DS = 0;
  float R38DS = 0;
  float R41DS = 0;
  float R42DS = 0;
  float R51DS = 0;
  float R54DS = 0;
  float R59DS = 0;
  float R100DS = 0;
  float SPECO = 0;

  // Coins and hearts.
  float R34SC = 0;
  float R84SC = 0;
  float R88SC = 0;
  float R89SC = 0;
  float R90SC = 0;
  float R91SC = 0;
  float R99SC = 0;
  float R51H = 0;
  float R52H = 0;
  float R53H = 0;
  float R54H = 0;
  float R55H = 0;
  float R56H = 0;
  float R57H = 0;
  float R58H = 0;
  float R59H = 0;
  float R510H = 0;
  float R48SC = 0;

  // Settings.
  float DNDFACTOR = 0;
  float DND = 0;
  float VERLETZ = 0;
  float RAUMCOL = 0;
  float RAUMOCOL = 0;

  // The demon of the current room.
  float DEMON = 0;
  std::string DEMON_GLYPH;
  float DEMONY = 0;
  float DEMONX = 0;
  float DEMCOL = 0;
  float VERV = 0;
  ATTIMEOUTHELPERSTRUCT DEMONTIMER;
  // The text-mode build's demon clock: the tick reading at which the next step is due.
  float DEMNEXT = 0;

  // Slot and presence test.
  std::string GAMEN;
  std::string ZULA;
  float EXISTERGBNS = 0;

  // Keys, read-back and dialogs.
  std::string X;
  float NUMKEY = 0;
  float LU = 0;
  std::string LUCAMA;
  float SCRE = 0;
  std::string Z;
  std::string BUL;
  std::string INTU;
  std::string LU_TEXT;
  std::string UX;
  std::string ALPHA;
  float STRINGTEST = 0;
  float LENZUZ = 0;
  std::string RESTART;
  std::string QIT;
  float SEBAL = 0;
  float SEBBL = 0;
  std::string TEIL1, TEIL2;
  float T = 0;
  float UULR = 0;
  // Rows 1 to 14 of the room record being read. The texts H and L are separate from the
  // numbers H and L (the player's column and row).
  std::string A, B, C, D, E, F, G, H_TEXT, I, J, K, L_TEXT, M, N;
};

// Every number back to 0 and every text empty, the timer inactive; DNDFACTOR keeps its value.
void ResetGameState(GameState& state);

}  // namespace game
