/*
 * Keeps at most one tone sounding, logs it with its measured length when another replaces it or
 * silence ends it, and tells the attached host of each change.
 */
#include "pc/speaker.h"

#include "pc/clock.h"
#include "pc/machine.h"

namespace pc {

void Speaker::Sound(uint32_t frequencyHz) {
  if (frequencyHz == 0) {
    Silence();
    return;
  }
  if (sounding_ && sounding_->frequencyHz == frequencyHz) return;  // the same tone goes on
  if (sounding_) {
    // The old tone is logged here, not through Silence, so the host hears no 0 between two tones.
    tones_.push_back({sounding_->frequencyHz, sounding_->startMs, machine_.Time().NowMs() - sounding_->startMs});
  }
  sounding_ = Tone{frequencyHz, machine_.Time().NowMs(), 0};
  if (Host* host = machine_.AttachedHost()) host->Speaker(machine_, frequencyHz);
}

void Speaker::Silence() {
  if (!sounding_) return;
  tones_.push_back({sounding_->frequencyHz, sounding_->startMs, machine_.Time().NowMs() - sounding_->startMs});
  sounding_.reset();
  if (Host* host = machine_.AttachedHost()) host->Speaker(machine_, 0);
}

std::optional<uint32_t> Speaker::SoundingHz() const {
  if (!sounding_) return std::nullopt;
  return sounding_->frequencyHz;
}

}  // namespace pc
