#include "game/demons.hpp"

#include "game/pickups.hpp"

namespace game {
namespace {

// The eight chase tests, in the order they run: each sees the cell the tests before it left.
// While off the player's row the demon moves only up or down; on it, only sideways.
struct ChaseTest {
  bool (*holds)(const GameState&);
  float GameState::*coordinate;
  float step;
};
constexpr ChaseTest kChaseTests[] = {
    {[](const GameState& s) { return s.L < s.DEMONY && s.DEMONX > s.H; }, &GameState::DEMONY, -1},
    {[](const GameState& s) { return s.H > s.DEMONX && s.DEMONY > s.L; }, &GameState::DEMONY, -1},
    {[](const GameState& s) { return s.H < s.DEMONX && s.DEMONY < s.L; }, &GameState::DEMONY, +1},
    {[](const GameState& s) { return s.H > s.DEMONX && s.DEMONY < s.L; }, &GameState::DEMONY, +1},
    {[](const GameState& s) { return s.H == s.DEMONX && s.DEMONY > s.L; }, &GameState::DEMONY, -1},
    {[](const GameState& s) { return s.H == s.DEMONX && s.DEMONY < s.L; }, &GameState::DEMONY, +1},
    {[](const GameState& s) { return s.L == s.DEMONY && s.DEMONX > s.H; }, &GameState::DEMONX, -1},
    {[](const GameState& s) { return s.L == s.DEMONY && s.DEMONX < s.H; }, &GameState::DEMONX, +1},
};

// The play field the demon is kept in, rows first.
struct Bound {
  float GameState::*coordinate;
  float low;
  float high;
};
constexpr Bound kBounds[] = {{&GameState::DEMONY, 1, 14}, {&GameState::DEMONX, 1, 30}};

// Where the player stands from the demon when they touch: left, right, below, above. A
// diagonal neighbour is no contact.
struct Contact {
  float rows;
  float columns;
};
constexpr Contact kContacts[] = {{0, -1}, {0, +1}, {+1, 0}, {-1, 0}};

constexpr int kBlank = 32;

void DrawDemon(Game& g) {
  common::Console& c = g.console;
  const GameState& s = g.state;
  c.SetColour(static_cast<int>(s.DEMCOL), 0);
  c.Locate(static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX));
  c.PrintText(s.DEMON_GLYPH, true);
  c.SetColour(7, 0);
}

}  // namespace

void MoveDemon(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  // Its first appearance after room entry, or the figure again where the player blanked it.
  DrawDemon(g);
  for (const ChaseTest& test : kChaseTests) {
    if (!test.holds(s)) continue;
    c.Locate(static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX));
    c.PrintText(" ", true);
    s.*test.coordinate += test.step;
    // Only a blank cell takes the demon: walls, doors, items, hidden markers and the player
    // all bar its way.
    if (c.ScreenCharAt(static_cast<int>(s.DEMONY), static_cast<int>(s.DEMONX)) != kBlank) {
      s.*test.coordinate -= test.step;
    }
  }
  for (const Bound& bound : kBounds) {
    if (s.*bound.coordinate > bound.high) s.*bound.coordinate -= 1;
    if (s.*bound.coordinate < bound.low) s.*bound.coordinate += 1;
  }
  DrawDemon(g);
  bool touched = false;
  for (const Contact& contact : kContacts) {
    if (s.L == s.DEMONY + contact.rows && s.H == s.DEMONX + contact.columns) {
      s.VERV += 1;
      touched = true;
    }
  }
  // Reaching or passing the limit counts, so a power lowered below the count, or one with a
  // fraction, takes a life at the next contact instead of never again.
  if (touched && s.VERV >= s.VERLETZ) {
    s.VERV = 0;
    c.PlayTone(37, 0.5f);
    LoseLife(g);
  }
}

}  // namespace game
