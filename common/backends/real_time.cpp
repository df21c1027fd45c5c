#include "common/backends/real_time.hpp"

#include <chrono>
#include <ctime>

namespace common {

std::int64_t LocalMicrosSinceMidnight() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::int64_t second_of_day = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return second_of_day * 1'000'000 + micros % 1'000'000;
}

std::int64_t NextClockStep(std::int64_t now) {
  // The console counts steps as now * 182 / 10^7; the next one starts at the first microsecond
  // where that count grows.
  const std::int64_t step = now * 182 / 10'000'000;
  return ((step + 1) * 10'000'000 + 181) / 182;
}

}  // namespace common
