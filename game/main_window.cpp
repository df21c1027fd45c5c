/*
 * Starts the game in its window build through the console runner.
 */
#include "common/backends/real_main.hpp"
#include "game/kestro.hpp"

int main() {
  return common::RunInWindow(
      [](common::Console& c) { game::RunKestro(c, game::BuildKind::kWindow); }, true);
}
