// The PC speaker through the host's audio device (SDL audio only, no window needed).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/window/square_wave.h"

namespace frontend {

class SpeakerAudio {
 public:
  // nullptr when there is no audio device.
  static std::unique_ptr<SpeakerAudio> Open();
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  void Sound(uint32_t frequencyHz);  // 0 silences the speaker
  // The program waits this long: while a tone sounds, that much of it is queued.
  void Pass(uint32_t milliseconds);
  // Waits until what is queued has been played (before the device is closed).
  void Drain();

  static constexpr int sampleRateHz = 48000;

 private:
  explicit SpeakerAudio(uint32_t device) : device_(device) {}

  uint32_t device_;
  SquareWave wave_{sampleRateHz};
  uint32_t frequencyHz_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace frontend
