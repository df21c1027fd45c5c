#pragma once

#include <cstdint>

namespace common {

// The real clock that both real backends give the console: microseconds since local midnight.
std::int64_t LocalMicrosSinceMidnight();

// The first moment after `now` at which the console's clock (1/18.2 s steps) shows a new value.
std::int64_t NextClockStep(std::int64_t now);

// The text mode's blink: 16 frames of its 70 Hz shown, 16 hidden.
inline constexpr std::int64_t kBlinkHalfMicros = 228'571;
inline bool BlinkShown(std::int64_t now) {
  return (now / kBlinkHalfMicros) % 2 == 0;
}
inline std::int64_t NextBlinkChange(std::int64_t now) {
  return (now / kBlinkHalfMicros + 1) * kBlinkHalfMicros;
}

}  // namespace common
