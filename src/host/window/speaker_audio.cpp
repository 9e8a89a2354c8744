#include "host/window/speaker_audio.h"

#include <SDL.h>

#include "host/window/quiet_standard_error.h"

namespace frontend {

std::unique_ptr<SpeakerAudio> SpeakerAudio::Open() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SpeakerAudio>(new SpeakerAudio(device));
}

SpeakerAudio::~SpeakerAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // SDL's own services go too
}

void SpeakerAudio::Sound(uint32_t frequencyHz) {
  frequencyHz_ = frequencyHz;
  wave_.SetFrequency(frequencyHz);
}

void SpeakerAudio::Pass(uint32_t milliseconds) {
  // Silence is not queued: the device plays silence whenever its queue runs dry, and the
  // next tone then starts at once.
  if (frequencyHz_ == 0) return;
  samples_.clear();
  wave_.Generate(milliseconds, samples_);
  SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
}

void SpeakerAudio::Drain() {
  for (int i = 0; i < 100 && SDL_GetQueuedAudioSize(device_) > 0; ++i) SDL_Delay(10);
}

}  // namespace frontend
