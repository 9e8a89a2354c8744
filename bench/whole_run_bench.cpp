// A user's view of the whole run: the processor time of one process (user and system, from
// wait4) that shows a picture headless, with and without its snapshot, against giflib's
// gif2rgb converting the same file. The processes run one after the other in one run of
// this program, so the ratios compare like with like; pin it (taskset) and interleave it
// (--benchmark_enable_random_interleaving=true --benchmark_repetitions=N, N 30 or more) for
// steady figures.
// The start-up of the shell is timed on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "support/gif_encoder.h"
#include "support/photo.h"

namespace {

namespace fs = std::filesystem;

// Few runs in a row: interleaved repetitions then see a busy machine's swings alike.
constexpr int runsPerRepetition = 5;

// Runs the command with standard output and error on /dev/null; its processor seconds,
// or a negative number when it could not run or failed.
double ProcessSeconds(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Measure(benchmark::State& state, const std::vector<std::string>& command) {
  for (auto _ : state) {
    const double seconds = ProcessSeconds(command);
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
  const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  const std::string velmo = (here / "velmo").string();
  const fs::path scratch = fs::temp_directory_path() / ("velmo-whole-run-" + std::to_string(getpid()));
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
  // Start-up to the shell's first key wait, which the headless run answers with Esc: a
  // figure of its own, with no yardstick.
  benchmark::RegisterBenchmark("velmo_startup/samples", Measure,
                               std::vector<std::string>{velmo, "--display=none", std::string(VELMO_SOURCE_DIR) + "/samples"})
      ->UseManualTime()
      ->Iterations(runsPerRepetition);
  // The yardstick of "velmo/SUNSET/iterations:5/manual_time" is "gif2rgb/SUNSET/...".
  RatioReporter reporter(
      {{"giflib's gif2rgb", [](const std::string& name) { return "gif2rgb" + name.substr(name.find('/')); }}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
