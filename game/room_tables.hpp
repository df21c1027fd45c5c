#pragma once

#include <array>
#include <string_view>

#include "game/game_state.hpp"

namespace game {

// How a room-entry step tests the state: a variable against a value, or the screen cell
// (row, column) against the character code `value`.
enum class Op { kNone, kEq, kNe, kLt, kScreenIs };

struct Test {
  float GameState::*var = nullptr;
  Op op = Op::kNone;
  float value = 0;
  int row = 0;
  int column = 0;
};

// A text printed at a cell and ending its line; `times` copies side by side. A print with a
// colour of its own sets it (on 0) first.
struct Print {
  int row = 0;
  int column = 0;
  std::string_view text;
  int times = 1;
  int colour = -1;
};

enum class Action {
  kPrint,
  kDemon,     // the room's row of kRoomDemonTable
  kKeyUse,    // room 25: the key of room 20 opens the door
  kKeyEvent,  // room 39: the key of room 12 is used up
  kMagicKey,  // room 48: the magic key is found
};

// After printing: back to 7 on 0, leave the step's own colour in force, or change nothing.
enum class After { kNone, kSeven, kStays };

// One step of a room's entry, run in table order for the room being entered.
struct OverlayStep {
  int room = 0;
  std::array<Test, 3> tests{};  // all must hold; unused ones have Op::kNone
  int colour = -1;              // set on 0 before printing; -1 for none
  std::array<Print, 9> prints{};
  After after = After::kNone;
  Action action = Action::kPrint;
};

struct RoomDemon {
  int room;
  char glyph;
  int row;
  int column;
  int colour;
};

namespace overlay {

constexpr Test Is(float GameState::*var, float value) {
  return {var, Op::kEq, value};
}
constexpr Test IsNot(float GameState::*var, float value) {
  return {var, Op::kNe, value};
}
constexpr Test Below(float GameState::*var, float value) {
  return {var, Op::kLt, value};
}
constexpr Test ScreenIs(int row, int column, int code) {
  return {nullptr, Op::kScreenIs, static_cast<float>(code), row, column};
}

using S = GameState;
constexpr int kNoColour = -1;

constexpr OverlayStep Draw(int room, std::array<Test, 3> tests, int colour,
                           std::array<Print, 9> prints, After after) {
  return {room, tests, colour, prints, after, Action::kPrint};
}
constexpr OverlayStep Always(int room, int colour, std::array<Print, 9> prints, After after) {
  return {room, {}, colour, prints, after, Action::kPrint};
}
constexpr OverlayStep Demon(int room) {
  return {room, {}, kNoColour, {}, After::kNone, Action::kDemon};
}
constexpr OverlayStep Event(int room, std::array<Test, 3> tests, Action action) {
  return {room, tests, kNoColour, {}, After::kNone, action};
}

// Characters of the table, by code page 437 code.
inline constexpr char kWall[] = "\xB2";    // 178
inline constexpr char kHDoor[] = "\xCD";   // 205
inline constexpr char kVDoor[] = "\xBA";   // 186
inline constexpr char kBullet[] = "\x08";  // 8, a door
inline constexpr char kStone[] = "\x0F";   // 15
inline constexpr char kFigure[] = "\x01";  // 1, a blocking figure
inline constexpr char kHeart[] = "\x03";   // 3
inline constexpr char kCoin[] = "\xF8";    // 248
inline constexpr char kMine[] = "\xAC";    // 172

// The steps that room entry runs after drawing a room's map, room by room in order.
inline constexpr OverlayStep kTable[] = {
    // clang-format off
    Draw(2, {Is(&S::R02BC, 0)}, 9, {{{4, 4, "\xDE"}}}, After::kSeven),  // blue candle
    Draw(4, {Is(&S::R04SH, 0)}, 11, {{{4, 11, "\xEE"}}}, After::kSeven),  // shield
    Draw(5, {Is(&S::R100DS, 1)}, -1, {{{11, 21, kWall}}}, After::kNone),
    Draw(5, {ScreenIs(1, 11, 5)}, -1, {{{2, 11, " "}}}, After::kNone),
    Draw(5, {Is(&S::R51H, 0)}, 12, {{{3, 15, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R52H, 0)}, 12, {{{3, 29, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R53H, 0)}, 12, {{{4, 18, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R54H, 0)}, 12, {{{4, 26, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R55H, 0)}, 12, {{{6, 18, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R56H, 0)}, 12, {{{6, 26, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R57H, 0)}, 12, {{{8, 18, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R58H, 0)}, 12, {{{8, 26, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R59H, 0)}, 12, {{{10, 15, kHeart}}}, After::kSeven),
    Draw(5, {Is(&S::R510H, 0)}, 12, {{{10, 29, kHeart}}}, After::kSeven),
    Always(5, -1, {{{1, 14, kWall, 17}, {1, 6, kWall, 7}}}, After::kNone),
    Draw(6, {Is(&S::R6DS, 0)}, -1, {{{5, 11, kStone}}}, After::kSeven),
    Draw(7, {Is(&S::R6DS, 1)}, -1, {{{7, 10, " "}}}, After::kNone),
    Draw(9, {Below(&S::SC, 5)}, 1, {{{6, 29, kFigure}, {7, 29, kFigure}}}, After::kSeven),
    Draw(9, {Is(&S::R05MW, 0)}, 3, {{{13, 28, "\xB3"}}}, After::kStays),  // magic wand
    Demon(9),
    Draw(10, {Is(&S::R10DS, 0)}, -1, {{{5, 11, kStone}}}, After::kNone),
    Draw(12, {Is(&S::R12KS, 0)}, 14, {{{6, 28, "\xBE"}}}, After::kSeven),  // key
    Demon(13),
    Demon(17),
    Demon(18),
    Draw(20, {Below(&S::SC, 7)}, 12, {{{6, 10, kHDoor}, {6, 20, kHDoor}}}, After::kSeven),
    // 19 invisible mines; the blanks inside a run are printed too.
    Always(23, 0, {{{2, 14, kMine},
                            {3, 11, kMine},
                            {3, 17, kMine},
                            {4, 13, kMine},
                            {5, 10, "\xAC \xAC"},
                            {5, 17, kMine},
                            {6, 13, "\xAC  \xAC"},
                            {8, 11, "\xAC    \xAC "},
                            {10, 10, "\xAC  \xAC \xAC\xAC\xAC\xAC\xAC\xAC"}}}, After::kSeven),
    Draw(23, {Is(&S::R23HA, 0)}, 13, {{{2, 10, "\xE7"}}}, After::kSeven),  // hammer
    Draw(25, {IsNot(&S::KS, 1), Is(&S::R25DS, 0)}, 13,
                  {{{6, 11, kHDoor, 4}, {2, 12, "M", 1, 7}}}, After::kSeven),
    Always(25, -1, {{{2, 12, "M"}}}, After::kNone),
    Event(25, {Is(&S::KS, 1), Is(&S::R20KS, 1)}, Action::kKeyUse),
    Draw(26, {Is(&S::R26SB, 0)}, -1, {{{13, 11, "\xF0"}}}, After::kNone),  // silver bars
    Draw(27, {Is(&S::R48RC, 0)}, 12, {{{2, 11, "\xDE"}}}, After::kSeven),  // red candle
    Demon(30),
    Draw(30, {Is(&S::R30RR, 0)}, 4, {{{2, 2, "\xEC"}}}, After::kSeven),  // red ring
    Draw(30, {Is(&S::R30FG, 0)}, 2, {{{6, 7, "y"}}}, After::kSeven),  // fancy goblet
    Draw(32, {Is(&S::R32DS, 0)}, 9, {{{3, 14, kHDoor}}}, After::kSeven),
    Always(32, -1, {{{2, 14, "M"}}}, After::kNone),
    Demon(34),
    Draw(34, {Is(&S::R34SC, 0)}, -1, {{{6, 5, kCoin}}}, After::kNone),
    Always(35, -1, {{{4, 30, kWall}, {5, 30, kWall}, {8, 30, kWall},
                             {9, 30, kWall}, {10, 30, kWall}, {11, 30, kWall}}}, After::kNone),
    Draw(36, {Is(&S::R36SW, 0)}, 30, {{{11, 29, "\xC5"}}}, After::kSeven),  // sword
    Always(37, -1, {{{13, 12, "M"}}}, After::kNone),
    Draw(38, {Is(&S::R38DS, 0)}, 10, {{{6, 10, kBullet}, {7, 10, kBullet}}}, After::kStays),
    Demon(39),
    Event(39, {Is(&S::SPECO, 0), Is(&S::R12KS, 1)}, Action::kKeyEvent),
    Draw(40, {Is(&S::R40HH, 0)}, 2, {{{2, 13, "\x9B"}}}, After::kStays),  // helmet
    Always(41, -1, {{{7, 28, "AA"}}}, After::kNone),  // the finale gate
    Draw(41, {Is(&S::R41DS, 0)}, 10, {{{6, 15, kBullet}, {7, 15, kBullet}}}, After::kSeven),
    Draw(42, {Is(&S::R42DS, 0)}, 5, {{{8, 11, kHDoor, 4}}}, After::kSeven),
    Demon(42),
    Demon(44),
    Demon(45),
    Always(47, 2, {{{8, 11, kHDoor, 4}}}, After::kSeven),
    Demon(47),
    Always(48, -1, {{{3, 5, "L"}}}, After::kNone),  // labyrinth entrance
    Always(48, 4, {{{6, 1, kBullet}, {7, 1, kBullet}}}, After::kSeven),
    Demon(48),
    Always(48, -1, {{{14, 11, kWall, 4}}}, After::kNone),
    Event(48, {Is(&S::MAKEY, 0)}, Action::kMagicKey),
    Draw(48, {Is(&S::R53HG, 0)}, 12, {{{13, 10, "\xE8"}}}, After::kSeven),  // hourglass
    Draw(49, {Is(&S::R49WB, 0)}, 6, {{{2, 12, "\xDF"}}}, After::kSeven),  // wooden box
    Always(51, -1, {{{8, 11, kHDoor, 4}}}, After::kNone),
    Draw(51, {Is(&S::R51DS, 0)}, -1, {{{5, 11, kHDoor, 4}}}, After::kNone),
    Demon(51),
    Always(52, 2, {{{6, 30, kBullet}, {7, 30, kBullet}}}, After::kSeven),
    Demon(52),
    Always(52, -1, {{{4, 4, "L"}, {14, 11, kWall, 4}}}, After::kNone),
    Always(53, -1, {{{14, 11, kWall, 4}}}, After::kNone),
    Demon(53),
    Draw(54, {Is(&S::R54HT, 0)}, 4, {{{7, 3, "\xE9"}}}, After::kSeven),  // food
    Draw(54, {Is(&S::R54DS, 0)}, 14, {{{6, 6, kVDoor}, {7, 6, kVDoor}}}, After::kSeven),
    Draw(54, {Is(&S::R54RY, 0)}, -1, {{{8, 11, ":"}}}, After::kNone),  // rubies
    Draw(56, {Is(&S::R56WD, 0)}, 6, {{{2, 16, "\xDE"}}}, After::kSeven),  // wood
    Demon(56),
    Demon(57),
    Demon(58),
    Always(59, -1, {{{4, 1, kVDoor}, {5, 1, kVDoor}, {6, 1, kVDoor},
                             {7, 1, kVDoor}, {8, 1, kVDoor}, {9, 1, kVDoor},
                             {10, 1, kVDoor}, {11, 1, kVDoor}}}, After::kNone),
    Draw(59, {Is(&S::R40HH, 0), Is(&S::SC, 6), Is(&S::R12KS, 1)}, -1,
                  {{{4, 1, " "}, {5, 1, " "}, {6, 1, " "}, {7, 1, " "}, {8, 1, " "}, {9, 1, " "}, {10, 1, " "}, {11, 1, " "}}},
                  After::kNone),
    Draw(59, {Is(&S::R59DS, 0)}, 9, {{{5, 1, kFigure}}}, After::kSeven),
    Always(60, -1, {{{3, 5, "M"}}}, After::kNone),
    Always(70, -1, {{{7, 30, kWall}}}, After::kNone),
    Always(79, -1, {{{6, 30, kWall}}}, After::kNone),
    Always(81, -1, {{{12, 11, "M"}}}, After::kNone),
    Always(82, -1, {{{6, 5, "M"}}}, After::kNone),
    Draw(83, {Is(&S::R83LP, 0)}, 14, {{{9, 6, "\x06"}}}, After::kSeven),  // lamp
    Draw(84, {Is(&S::R84SC, 0)}, -1, {{{6, 2, kCoin}}}, After::kNone),
    Always(85, -1, {{{12, 12, "M"}}}, After::kNone),
    Always(86, -1, {{{7, 30, kWall}}}, After::kNone),
    Always(86, -1, {{{12, 4, "A"}, {12, 15, "B"}, {12, 25, "C"}}}, After::kNone),
    Always(87, -1, {{{13, 3, "M"}}}, After::kNone),
    Always(88, -1, {{{7, 6, "A"}}}, After::kNone),
    Draw(88, {Is(&S::R88SC, 0)}, -1, {{{5, 25, kCoin}}}, After::kNone),
    Always(89, -1, {{{7, 6, "B"}}}, After::kNone),
    Draw(89, {Is(&S::R89SC, 0)}, -1, {{{5, 25, kCoin}}}, After::kNone),
    Always(90, -1, {{{7, 6, "C"}}}, After::kNone),
    Draw(90, {Is(&S::R90SC, 0)}, -1, {{{5, 25, kCoin}}}, After::kNone),
    Always(91, -1, {{{7, 6, "M"}}}, After::kNone),
    Draw(91, {Is(&S::R91SC, 0)}, -1, {{{5, 25, kCoin}}}, After::kNone),
    Always(92, -1, {{{4, 11, "M"}}}, After::kNone),
    Draw(96, {Is(&S::BMB, 0)}, -1, {{{13, 11, "?"}}}, After::kNone),
    Always(97, 0, {{{13, 11, kMine}}}, After::kStays),  // invisible mine
    Always(98, -1, {{{13, 11, "?"}}}, After::kNone),
    Draw(99, {Is(&S::R99SC, 0)}, -1, {{{13, 11, "?"}}}, After::kNone),
    Always(100, -1, {{{3, 13, "?"}}}, After::kNone),
    Draw(100, {Is(&S::R100DS, 1)}, -1, {{{11, 21, kWall}}}, After::kNone),
    // clang-format on
};

// The demon of each demon room: its figure, start cell and colour.
inline constexpr RoomDemon kDemons[] = {
    {9, '\x02', 12, 13, 9},   {13, '\x02', 8, 18, 13},  {17, '\x01', 7, 14, 12},
    {18, '\xEB', 7, 13, 7},   {30, '\xEB', 5, 5, 10},   {34, '\x01', 10, 14, 10},
    {39, '\x02', 8, 14, 13},  {42, '\x02', 12, 12, 11}, {44, '\x01', 6, 14, 9},
    {45, '\x02', 6, 11, 12},  {47, '\xEB', 12, 12, 2},  {48, '\x02', 3, 28, 11},
    {51, '\x02', 12, 12, 14}, {52, '\x01', 7, 28, 4},   {53, '\x02', 5, 5, 5},
    {56, '\xEB', 4, 8, 9},    {57, '\x02', 8, 7, 14},   {58, '\x01', 7, 13, 5},
};

}  // namespace overlay

inline constexpr const auto& kRoomOverlayTable = overlay::kTable;
inline constexpr const auto& kRoomDemonTable = overlay::kDemons;

}  // namespace game
