#pragma once

namespace common {

// The programs pause by counting an empty loop. One scale for every such count: a step takes
// 0.2 ms, as on the machines the programs were written for (the finale's wipe of 100 steps a pass
// closes in visibly at 20 ms a pass).
inline constexpr int kEmptyCountStepMicros = 200;

// The pause of an empty count of `steps` steps, in milliseconds.
constexpr int EmptyCountMs(int steps) {
  return steps * kEmptyCountStepMicros / 1000;
}

}  // namespace common
