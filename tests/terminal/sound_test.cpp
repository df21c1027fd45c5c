// The real backends' tones: their timing on the steady clock, and the samples they make, caught
// with SDL's disk audio driver.
#include "common/backends/sound.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace common {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTick = 1 / 18.2;

TEST(Sound, FrequenciesAreThoseThePcTimerGives) {
  struct Case {
    double asked;
    double given;  // 1193182 / round(1193182 / asked)
  };
  for (const Case k : {Case{37, 1193182.0 / 32248}, Case{440, 1193182.0 / 2712},
                       Case{900, 1193182.0 / 1326}, Case{32767, 1193182.0 / 36}}) {
    EXPECT_DOUBLE_EQ(Sound::PitFrequency(k.asked), k.given) << k.asked;
  }
}

// Each call returns when its tone's time is up, counted from where the one before ended, so a
// run of tones takes their total length whether or not a device plays them.
TEST(Sound, ARunOfTonesTakesItsTotalLength) {
  struct Tone {
    double hz;
    double ticks;
  };
  const Tone tones[] = {{440, 1}, {880, 0.5}, {37, 3}, {32767, 2}, {1000, 0.25}, {523, 4}};
  double total = 0;
  for (const Tone& t : tones) total += t.ticks * kTick;
  for (const char* driver : {"no-such-driver", "dummy"}) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    Sound sound;
    const auto start = Clock::now();
    for (const Tone& t : tones) sound.Play(t.hz, t.ticks * kTick);
    const std::chrono::duration<double> took = Clock::now() - start;
    EXPECT_NEAR(took.count(), total, 0.005) << driver;
    const auto second = Clock::now();
    for (const Tone& t : tones) sound.Play(t.hz, t.ticks * kTick);
    const std::chrono::duration<double> again = Clock::now() - second;
    EXPECT_NEAR(again.count(), total, 0.005) << driver;
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

std::vector<std::int16_t> Capture(const std::function<void(Sound&)>& play) {
  char name[] = "/tmp/kestro-sound-XXXXXX";
  const int fd = ::mkstemp(name);
  ::close(fd);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", name, 1);
  {
    Sound sound;
    play(sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the ramp down, and a buffer
    sound.Close();
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(name, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(name);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Rising edges per second over [from, to) of the samples.
double Frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, int rate) {
  int edges = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (edges == 0) first = i;
      last = i;
      ++edges;
    }
  }
  return edges < 2 ? 0
                   : (edges - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Two tones back to back: a square wave of each pitch for its time, ramped in and out, with no
// gap or dip between them.
TEST(Sound, TonesAreSquareWavesWithoutGapsOrClicks) {
  constexpr int kRate = 48000;  // what the device is asked for, and the disk driver takes
  const auto s = Capture([](Sound& sound) {
    sound.Play(440, 4 * kTick);
    sound.Play(880, 4 * kTick);
  });
  ASSERT_FALSE(s.empty()) << "the disk audio driver wrote nothing";
  std::size_t start = 0, end = s.size();
  while (start < s.size() && s[start] == 0) ++start;
  while (end > start && s[end - 1] == 0) --end;
  ASSERT_LT(start, end) << "silence only";
  int peak = 0;
  for (std::size_t i = start; i < end; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  EXPECT_GT(peak, 4000);

  const double length = static_cast<double>(end - start) / kRate;
  EXPECT_NEAR(length, 8 * kTick, 0.006);

  // Ramped in: quiet for its first half millisecond.
  for (std::size_t i = start; i < start + kRate / 2000; ++i)
    EXPECT_LT(std::abs(int{s[i]}), peak / 4);

  const std::size_t middle = start + static_cast<std::size_t>(4 * kTick * kRate);
  const std::size_t margin = kRate / 100;
  EXPECT_NEAR(Frequency(s, start + margin, middle - margin, kRate), Sound::PitFrequency(440), 2);
  EXPECT_NEAR(Frequency(s, middle + margin, end - margin, kRate), Sound::PitFrequency(880), 4);

  // Full level between the ramps, apart from the single samples of the wave's edges.
  int low_run = 0, longest = 0;
  for (std::size_t i = start + kRate / 200; i < end - kRate / 200; ++i) {
    low_run = std::abs(int{s[i]}) < peak * 3 / 4 ? low_run + 1 : 0;
    longest = std::max(longest, low_run);
  }
  EXPECT_LE(longest, 1) << "a gap or a dip";
}

// Where there is no sound device, the drivers that SDL tries on the first tone report their
// failures on standard error, which a terminal program's player sees; the tone leaves it alone.
TEST(Sound, KeepsTheDriversComplaintsOffStandardError) {
  char name[] = "/tmp/kestro-stderr-XXXXXX";
  const int file = ::mkstemp(name);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  ::unsetenv("SDL_AUDIODRIVER");
  {
    Sound sound;
    sound.Play(440, kTick);
    std::fputs("before the end\n", stderr);
    sound.Close();
  }
  std::fputs("after the end\n", stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  std::ifstream in(name);
  const std::string written(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(name);
  EXPECT_EQ(written, "before the end\nafter the end\n");
}

}  // namespace
}  // namespace common
