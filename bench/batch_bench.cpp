// Batch export, timed as whole processes (process_time.h):
// - parallel efficiency: the real time to export every GIF of the public corpus with -j 8
//   against -j 1 (at most 1/6, on eight free cores: pin with taskset -c 0-7);
// - the folder's size: the processor time to export the same 100 pictures from a folder of
//   100 files and from one of 100,000 (at most 1.2);
// - the delays an animation records: the processor time of a GIF export of two frames
//   shown 655.35 s each against two shown 10 ms each (about 1).
// Each ratio compares runs of one run of this program; interleave repetitions
// (--benchmark_enable_random_interleaving=true --benchmark_repetitions=N) for steady medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process_time.h"
#include "ratio_reporter.h"
#include "support/gif_encoder.h"

namespace {

namespace fs = std::filesystem;

constexpr int runsPerRepetition = 3;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A small picture of a few colours, frames of it shown delay hundredths of a second each.
std::vector<uint8_t> SmallPicture(int frames, uint16_t delay) {
  giftest::Picture picture;
  picture.width = 64;
  picture.height = 48;
  picture.globalTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < frames; ++i) {
    giftest::Frame frame{0, 0, 64, 48, std::vector<uint8_t>(64 * 48), {}, false};
    for (size_t p = 0; p < frame.indices.size(); ++p) frame.indices[p] = static_cast<uint8_t>((p / 7 + i) % 4);
    frame.delay = delay;
    picture.frames.push_back(frame);
  }
  return giftest::EncodeGif(picture);
}

enum class Clock { processor, real };

void Measure(benchmark::State& state, const std::vector<std::string>& command, Clock clock) {
  for (auto _ : state) {
    // A batch with pictures that fail (the corpus has broken files on purpose) ends with 1.
    const ProcessTime time = TimeProcess(command, 1);
    if (time.processor < 0) {
      state.SkipWithError("the command failed");
      return;
    }
    state.SetIterationTime(clock == Clock::processor ? time.processor : time.real);
  }
}

void Register(const std::string& name, const std::vector<std::string>& command, Clock clock) {
  benchmark::RegisterBenchmark(name.c_str(), Measure, command, clock)->UseManualTime()->Iterations(runsPerRepetition);
}

// The corpus's GIF files by their paths relative to it, so that the outputs keep folders.
fs::path CorpusList(const fs::path& corpus, const fs::path& scratch) {
  const fs::path list = scratch / "corpus.txt";
  std::ofstream out(list);
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    std::string extension = entry.path().extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file() && extension == ".gif") out << fs::relative(entry.path(), corpus).string() << "\n";
  }
  return list;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  benchmark::Initialize(&argumentCount, arguments);
  const std::string velmo = VelmoBeside();
  const fs::path scratch = ScratchFolder("velmo-batch");

  const char* corpusSetting = std::getenv("VELMO_GIF_CORPUS");
  const fs::path corpus = corpusSetting != nullptr ? fs::path(corpusSetting) : fs::path(VELMO_GIF_CORPUS);
  if (fs::is_directory(corpus)) {
    const fs::path list = CorpusList(corpus, scratch);
    for (int jobs : {1, 8})
      Register("corpus/jobs:" + std::to_string(jobs),
               {"env", "-C", corpus.string(), velmo, "--export-dir=" + (scratch / "corpus-out").string(),
                "--files-from=" + list.string(), "-j", std::to_string(jobs)},
               Clock::real);
  } else {
    std::fprintf(stderr, "no GIF corpus at %s (VELMO_GIF_CORPUS): the parallel figure is left out\n",
                 corpus.c_str());
  }

  // The same 100 pictures beside 0 and 99,900 other files, every name long (an alias).
  const std::vector<uint8_t> picture = SmallPicture(1, 0);
  for (int files : {100, 100'000}) {
    const fs::path folder = scratch / ("folder-" + std::to_string(files));
    fs::create_directories(folder);
    std::vector<std::string> command{velmo, "--export-dir=" + (scratch / ("folder-out-" + std::to_string(files))).string(),
                                     "-j", "1"};
    for (int i = 0; i < files; ++i) {
      char name[48];
      std::snprintf(name, sizeof name, i < 100 ? "picture of the set %04d.gif" : "holiday picture %06d.gif", i);
      if (i < 100) {
        WriteBytes(folder / name, picture);
        command.push_back((folder / name).string());
      } else {
        std::ofstream(folder / name) << "GIF89a";
      }
    }
    Register("folder/files:" + std::to_string(files), command, Clock::processor);
  }
  // A directory changed within the file system's clock granularity is read afresh at every
  // look (dos_directory_cache.h); wait that out, as for a folder that is not being written.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  for (int centiseconds : {1, 65535}) {
    const fs::path file = scratch / ("delay-" + std::to_string(centiseconds) + ".gif");
    WriteBytes(file, SmallPicture(2, static_cast<uint16_t>(centiseconds)));
    Register("gif_export/delay_cs:" + std::to_string(centiseconds),
             {velmo, "--export=" + (scratch / "delay-out.gif").string(), file.string()}, Clock::processor);
  }

  // Each against the first of its kind: -j 1, the folder of 100, the delay of 10 ms.
  RatioReporter reporter([](const std::string& name) {
    if (name.starts_with("corpus/")) return "corpus/jobs:1" + name.substr(name.find('/', 7));
    if (name.starts_with("folder/")) return "folder/files:100" + name.substr(name.find('/', 7));
    return "gif_export/delay_cs:1" + name.substr(name.find('/', 11));
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(scratch);
  return 0;
}
