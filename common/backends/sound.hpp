#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace common {

// The PC speaker on SDL2 audio: square-wave tones, one after another without a gap or a click.
// Timing runs on the steady clock, not on the audio device, so a tone takes its time whether or
// not a device could be opened.
class Sound {
 public:
  using Clock = std::chrono::steady_clock;

  Sound() = default;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  ~Sound() { Close(); }

  // The audio library and device start with a tone and stop again after a while of silence:
  // while they run, threads of theirs wake many times a second. Rest stops them once that while
  // has passed; the backends call it when they idle. Close stops them for good.
  void Rest();
  void Close();

  // Starts a tone of hz for the given seconds, right after the tone before when that one has
  // just ended, and returns the moment at which it ends. The caller waits until then and says
  // when it is back (Waited), so that waking late does not count as a pause between tones.
  Clock::time_point Start(double hz, double seconds);
  void Waited() { waited_ = Clock::now(); }
  // Start, wait, Waited.
  void Play(double hz, double seconds);

  // The frequency the PC's timer really gives for hz: its clock over a whole divisor.
  static double PitFrequency(double hz);

 private:
  struct Segment {
    double hz = 0;  // 0: silence
    std::int64_t samples = 0;
  };

  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void Render(std::int16_t* out, int count);

  void Wake();
  void Stop();

  std::uint32_t device_ = 0;
  bool given_up_ = false;  // no audio here: the tones stay silent
  int rate_ = 0;
  int buffer_samples_ = 0;

  // The steady-clock timeline of the tones sent: where the current run of back-to-back tones
  // began, and how many samples it holds so far (counted from its start, so rounding never adds
  // up from tone to tone).
  Clock::time_point end_{};
  Clock::time_point waited_{};
  Clock::time_point run_start_{};
  std::int64_t run_samples_ = 0;

  // Shared with the audio thread (under the device's lock).
  std::deque<Segment> queue_;
  std::int64_t left_ = 0;  // samples left of the segment playing
  bool sounding_ = false;
  double pitch_ = 0;
  double phase_ = 0;  // 0..1 within the square wave's period
  double level_ = 0;  // the envelope, ramped to avoid clicks
};

}  // namespace common
