#include "common/backends/sound.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "common/backends/quiet_stderr.hpp"
#include "common/console.hpp"

namespace common {
namespace {

constexpr double kLoudness = 0.25;  // a square wave at full scale is harsh
constexpr double kRampSeconds = 0.003;
// A tone asked for this soon after the last one's end (or after its caller came back from
// waiting for it) continues it without a gap.
constexpr auto kFollowSlack = std::chrono::milliseconds(5);
// Extra lead before the first tone of a run, for the audio thread's jitter.
constexpr double kLeadSeconds = 0.005;
// Silence after which the audio stops.
constexpr auto kRestAfter = std::chrono::seconds(3);

// The integral of a square wave of period 1 that is +1 in its first half and -1 in its second.
double SquareIntegral(double phase) {
  const double f = phase - std::floor(phase);
  return f < 0.5 ? f : 1 - f;
}

}  // namespace

double Sound::PitFrequency(double hz) {
  const double divisor = std::max(1.0, std::round(kPitClockHz / hz));
  return kPitClockHz / divisor;
}

void Sound::Wake() {
  if (device_ != 0 || given_up_) return;
  // Where there is no sound device the drivers tried on the way say so on standard error.
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    given_up_ = true;
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Sound::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    // No device now, and most likely none later: trying again would cost each tone its time.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    given_up_ = true;
    return;
  }
  queue_.clear();
  left_ = 0;
  level_ = 0;
  sounding_ = false;
  rate_ = have.freq;
  buffer_samples_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
}

void Sound::Stop() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Sound::Rest() {
  if (device_ != 0 && Clock::now() > end_ + kRestAfter) Stop();
}

void Sound::Close() {
  Stop();
  given_up_ = true;
}

Sound::Clock::time_point Sound::Start(double hz, double seconds) {
  // The time runs from the call, so starting the audio does not lengthen the first tone.
  const auto now = Clock::now();
  Wake();
  const auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::max(0.0, seconds)));
  const bool follows =
      now <= end_ + kFollowSlack || (waited_ >= end_ && now <= waited_ + kFollowSlack);
  const auto begin = follows ? end_ : now;
  const auto gap = begin - end_;
  end_ = begin + length;
  if (device_ == 0) return end_;

  SDL_LockAudioDevice(device_);
  const bool idle = queue_.empty() && left_ == 0;
  if (!follows || idle) {
    // A new run. When the audio thread has gone quiet it starts a whole buffer ahead, so every
    // tone that follows is queued before the audio thread gets to it.
    const double lead = idle ? buffer_samples_ + rate_ * kLeadSeconds
                             : std::chrono::duration<double>(gap).count() * rate_;
    if (lead >= 1) queue_.push_back({0, std::llround(lead)});
    run_start_ = begin;
    run_samples_ = 0;
  }
  const std::int64_t total =
      std::llround(std::chrono::duration<double>(end_ - run_start_).count() * rate_);
  if (total > run_samples_) queue_.push_back({PitFrequency(hz), total - run_samples_});
  run_samples_ = std::max(run_samples_, total);
  SDL_UnlockAudioDevice(device_);
  return end_;
}

void Sound::Play(double hz, double seconds) {
  std::this_thread::sleep_until(Start(hz, seconds));
  Waited();
}

void Sound::Callback(void* self, std::uint8_t* stream, int bytes) {
  static_cast<Sound*>(self)->Render(reinterpret_cast<std::int16_t*>(stream),
                                    bytes / static_cast<int>(sizeof(std::int16_t)));
}

void Sound::Render(std::int16_t* out, int count) {
  const double ramp_step = 1.0 / (rate_ * kRampSeconds);
  for (int i = 0; i < count; ++i) {
    while (left_ == 0 && !queue_.empty()) {
      const Segment next = queue_.front();
      queue_.pop_front();
      left_ = next.samples;
      // Silence keeps the last pitch, so the wave ramps down as it was.
      sounding_ = next.hz > 0;
      if (sounding_) pitch_ = next.hz;
    }
    const bool on = left_ > 0 && sounding_;
    level_ = on ? std::min(1.0, level_ + ramp_step) : std::max(0.0, level_ - ramp_step);
    double value = 0;
    if (level_ > 0) {
      // The square wave averaged over the sample's span: less aliasing at high pitches.
      const double step = pitch_ / rate_;
      value = (SquareIntegral(phase_ + step) - SquareIntegral(phase_)) / step;
      phase_ += step;
      phase_ -= std::floor(phase_);
    }
    out[i] = static_cast<std::int16_t>(std::lround(value * level_ * kLoudness * 32767));
    if (left_ > 0) --left_;
  }
}

}  // namespace common
