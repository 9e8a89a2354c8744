/*
 * Checks the speaker's sound at two levels: the samples SquareWave computes, and what SpeakerAudio
 * delivers to an audio device. The first tests read samples straight from memory. The last one has
 * SDL write the device's output to a file, then finds the tones in it and measures them. Both
 * measure pitch with the same helper, which counts sign changes.
 */
#include "host/window/speaker_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/window/square_wave.h"
#include "support/temporary_directory.h"

namespace frontend {
namespace {

// Frequency from the sign changes of a square wave: two per period.
double Frequency(const std::vector<int16_t>& samples, size_t begin, size_t end, int rate) {
  int changes = 0;
  for (size_t i = begin + 1; i < end; ++i) changes += (samples[i] > 0) != (samples[i - 1] > 0);
  // Half-waves are one more than the changes between them. For 1440 samples at 48000 Hz with a
  // period of 24, 119 changes make 120 half-waves, so 60 periods in 0.03 s: 2000 Hz.
  return (changes + 1) / 2.0 * rate / static_cast<double>(end - begin);
}

TEST(SquareWave, ToneLengthIsCountedInSamples) {
  SquareWave wave(48000);
  std::vector<int16_t> samples;
  wave.SetFrequency(2000);
  wave.Generate(30, samples);
  ASSERT_EQ(samples.size(), 1440u);
  EXPECT_NEAR(Frequency(samples, 0, samples.size(), 48000), 2000, 1);
  // A period of 24 samples: 12 high, 12 low.
  EXPECT_EQ(samples[0], SquareWave::amplitude);
  EXPECT_EQ(samples[11], SquareWave::amplitude);
  EXPECT_EQ(samples[12], -SquareWave::amplitude);
  EXPECT_EQ(samples[24], SquareWave::amplitude);
}

TEST(SquareWave, FractionsOfASampleCarryOver) {
  SquareWave wave(44100);  // 44.1 samples per millisecond
  wave.SetFrequency(220);
  std::vector<int16_t> samples;
  for (int i = 0; i < 10; ++i) wave.Generate(1, samples);
  // Dropping the fraction in each call would give 10 x 44 = 440 samples.
  EXPECT_EQ(samples.size(), 441u);
}

TEST(SquareWave, SilenceAndUnplayableTones) {
  SquareWave wave(8000);
  std::vector<int16_t> samples;
  wave.SetFrequency(0);
  wave.Generate(5, samples);
  wave.SetFrequency(5000);  // above half the sample rate
  wave.Generate(5, samples);
  // Two calls of 5 ms at 8 samples per millisecond: a tone that cannot be played still takes its
  // time, as zeros.
  EXPECT_EQ(samples, std::vector<int16_t>(80, 0));
}

// SDL's disk driver writes what the device plays into a file, in real time.
TEST(SpeakerAudio, TonesReachTheDeviceWithTheirFrequencyAndLength) {
  testing_support::TemporaryDirectory directory;
  const std::string path = directory.WriteFile("speaker.raw");
  // SDL reads these variables when the audio is opened, so they must be set before Open().
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    std::unique_ptr<SpeakerAudio> audio = SpeakerAudio::Open();
    if (!audio) GTEST_SKIP() << "SDL's disk audio driver is not available";
    audio->Sound(2000);
    audio->Pass(30);
    audio->Sound(220);
    audio->Pass(50);
    audio->Sound(0);
    audio->Pass(100);  // silence: nothing queued
    audio->Drain();
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

  const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, samples.end());
  const size_t start = static_cast<size_t>(first - samples.begin());
  // A sounding square wave has no zero samples, so the first zero ends the run. A gap between the
  // tones would cut it short and fail the length check.
  size_t end = start;
  while (end < samples.size() && samples[end] != 0) ++end;
  const int rate = SpeakerAudio::sampleRateHz;
  EXPECT_EQ(end - start, static_cast<size_t>(rate * 80 / 1000));  // 30 + 50 ms, no gap
  EXPECT_NEAR(Frequency(samples, start, start + rate * 30 / 1000, rate), 2000, 20);
  // One half-wave more or less shifts the result by 10 Hz over 50 ms, and by about 17 Hz over the
  // 30 ms above; both tolerances allow one but not two.
  EXPECT_NEAR(Frequency(samples, start + rate * 30 / 1000, end, rate), 220, 15);
}

}  // namespace
}  // namespace frontend
