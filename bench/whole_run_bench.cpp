// A user's view of the whole run: the processor time of one process (user and system, from
// wait4) that shows a picture headless, with and without its snapshot, against giflib's
// gif2rgb converting the same file; and of one that exports a small animation (50 x 50,
// 30 frames) to PNG, against gifsicle decoding every frame and writing it again. The processes run one after the other in one run of
// this program, so the ratios compare like with like; pin it (taskset) and interleave it
// (--benchmark_enable_random_interleaving=true --benchmark_repetitions=N, N 30 or more) for
// steady figures.
// The start-up of the shell is timed on its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_time.h"
#include "ratio_reporter.h"
#include "support/gif_encoder.h"
#include "support/photo.h"

namespace {

namespace fs = std::filesystem;

// Few runs in a row: interleaved repetitions then see a busy machine's swings alike.
constexpr int runsPerRepetition = 5;

void Measure(benchmark::State& state, const std::vector<std::string>& command) {
  for (auto _ : state) {
    const double seconds = TimeProcess(command).processor;
    if (seconds < 0) {
      state.SkipWithError("the command failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

int main(int argumentCount, char** arguments) {
  benchmark::Initialize(&argumentCount, arguments);
  const std::string velmo = VelmoBeside();
  const fs::path scratch = ScratchFolder("velmo-whole-run");
  fs::create_directories(scratch / "shots");
  const std::string photo = (scratch / "photo1920x1080.gif").string();
  {
    const std::vector<uint8_t> bytes = giftest::EncodeGif(giftest::Photopicture(1920, 1080, 8));
    std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  const std::vector<std::pair<std::string, std::string>> inputs{
      {"SUNSET", std::string(VELMO_SOURCE_DIR) + "/samples/SUNSET.GIF"}, {"photo1920x1080", photo}};
  for (const auto& [input, file] : inputs) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands{
        {"gif2rgb", {"gif2rgb", "-1", file}},
        {"velmo", {velmo, "--display=none", file}},
        {"velmo_snapshot", {velmo, "--display=none", "--snapshot=" + (scratch / "shots").string(), file}},
    };
    for (const auto& [program, command] : commands)
      benchmark::RegisterBenchmark((program + "/" + input).c_str(), Measure, command)
          ->UseManualTime()
          ->Iterations(runsPerRepetition);
  }
  // A small animation: a square crossing a 50 x 50 picture in 30 frames.
  const std::string animation = (scratch / "anim50x50.gif").string();
  {
    giftest::Picture picture;
    picture.width = picture.height = 50;
    picture.globalTable = {{0, 0, 64}, {255, 200, 0}, {255, 255, 255}, {0, 160, 0}};
    for (int i = 0; i < 30; ++i) {
      giftest::Frame frame{0, 0, 50, 50, std::vector<uint8_t>(50 * 50), {}, false};
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
          frame.indices[static_cast<size_t>(y * 50 + x)] =
              static_cast<uint8_t>(x >= i && x < i + 20 && y >= 15 && y < 35 ? 1 + (x + y) % 3 : 0);
      frame.delay = 4;
      picture.frames.push_back(frame);
    }
    const std::vector<uint8_t> bytes = giftest::EncodeGif(picture);
    std::ofstream(animation, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  }
  for (const auto& [program, command] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"gifsicle", {"gifsicle", "-U", animation, "-o", (scratch / "anim-out.gif").string()}},
           {"velmo_export", {velmo, "--export=" + (scratch / "anim.png").string(), animation}}})
    benchmark::RegisterBenchmark((program + "/anim50x50").c_str(), Measure, command)
        ->UseManualTime()
        ->Iterations(runsPerRepetition);
  // Start-up to the shell's first key wait, which the headless run answers with Esc: a
  // figure of its own, with no yardstick.
  benchmark::RegisterBenchmark("velmo_startup/samples", Measure,
                               std::vector<std::string>{velmo, "--display=none", std::string(VELMO_SOURCE_DIR) + "/samples"})
      ->UseManualTime()
      ->Iterations(runsPerRepetition);
  // The yardstick of "velmo/SUNSET/iterations:5/manual_time" is "gif2rgb/SUNSET/...".
  RatioReporter reporter(
      {{"giflib's gif2rgb", [](const std::string& name) { return "gif2rgb" + name.substr(name.find('/')); }},
       {"gifsicle -U (at most 3 for the export)",
        [](const std::string& name) { return "gifsicle" + name.substr(name.find('/')); }}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
