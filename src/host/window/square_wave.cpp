#include "host/window/square_wave.h"

namespace frontend {

void SquareWave::SetFrequency(uint32_t frequencyHz) {
  // Tones above half the sample rate cannot be represented; they sound as silence.
  frequencyHz_ = frequencyHz * 2 <= static_cast<uint32_t>(sampleRateHz_) ? frequencyHz : 0;
  phase_ = 0;
}

void SquareWave::Generate(uint32_t milliseconds, std::vector<int16_t>& out) {
  elapsedMs_ += milliseconds;
  const uint64_t due = elapsedMs_ * static_cast<uint64_t>(sampleRateHz_) / 1000;
  const uint64_t rate = static_cast<uint64_t>(sampleRateHz_);
  for (; samplesMade_ < due; ++samplesMade_) {
    if (frequencyHz_ == 0) {
      out.push_back(0);
      continue;
    }
    out.push_back(phase_ * 2 < rate ? amplitude : static_cast<int16_t>(-amplitude));
    phase_ = (phase_ + frequencyHz_) % rate;
  }
}

}  // namespace frontend
