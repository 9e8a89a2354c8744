// The PC speaker's sound as samples: a square wave of the tone's frequency, its length
// counted in samples so that a 30 ms tone lasts exactly 30 ms of the stream.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

class SquareWave {
 public:
  explicit SquareWave(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

  static constexpr int16_t amplitude = 6000;

  void SetFrequency(uint32_t frequencyHz);  // 0 is silence
  // Appends the samples of the next `milliseconds`; lengths that are no whole number of
  // samples are carried over, so the stream never drifts from the clock.
  void Generate(uint32_t milliseconds, std::vector<int16_t>& out);

 private:
  int sampleRateHz_;
  uint32_t frequencyHz_ = 0;
  uint64_t phase_ = 0;           // in units of 1 / sampleRateHz_ of a period
  uint64_t elapsedMs_ = 0, samplesMade_ = 0;
};

}  // namespace frontend
