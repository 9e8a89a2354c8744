// The PC speaker: one tone at a time. Every tone is logged with its start and length on the
// machine's clock, so tests can hear what the program played.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

class Machine;

struct Tone {
  uint32_t frequencyHz = 0;
  uint64_t startMs = 0;
  uint64_t durationMs = 0;
  bool operator==(const Tone&) const = default;
};

class Speaker {
 public:
  explicit Speaker(Machine& machine) : machine_(machine) {}

  void Sound(uint32_t frequencyHz);  // 0 is silence
  void Silence();

  // Finished tones, oldest first; a tone still sounding is not in the log yet.
  const std::vector<Tone>& Tones() const { return tones_; }
  std::optional<uint32_t> SoundingHz() const;

 private:
  Machine& machine_;
  std::vector<Tone> tones_;
  std::optional<Tone> sounding_;
};

}  // namespace pc
