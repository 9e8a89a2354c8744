// DOS over a large host directory: listing every name of a directory of long host names
// (each gets a "~N" alias) and opening one of them, against the host's own cost of
// reading and sorting the same directory. Cold: a fresh machine per run, so the names
// are worked out again; kept: the same machine, whose DOS keeps the directory's names.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "ratio_reporter.h"

namespace {

// A directory of count long names of one family ("holiday picture 000001.gif" ...),
// made once per count and removed at exit.
class LongNames {
 public:
  explicit LongNames(int count)
      : path_(std::filesystem::temp_directory_path() / ("velmo-bench-names-" + std::to_string(count))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (int i = 1; i <= count; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "holiday picture %06d.gif", i);
      std::ofstream(path_ / name) << "GIF89a";
    }
    // A directory changed within the file-system clock's granularity is read afresh at
    // every call; wait that out, as for any directory that is not being written.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  ~LongNames() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

  static const LongNames& Of(int count) {
    static std::map<int, std::unique_ptr<LongNames>> made;
    auto& names = made[count];
    if (!names) names = std::make_unique<LongNames>(count);
    return *names;
  }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<pc::Machine> MachineOn(const std::filesystem::path& directory) {
  pc::MachineConfig config;
  config.mounts = {{'C', directory.string()}};
  config.hostWorkingDirectory = directory.string();
  return std::make_unique<pc::Machine>(config);
}

// Lists *.GIF as the shell does and reads a byte of the last name listed.
void ListAndOpen(benchmark::State& state, int count) {
  int listed = 0;
  pc::Ffblk block;
  for (int found = pc::Findfirst("*.GIF", &block, pc::attributeNormal); found == 0; found = pc::Findnext(&block))
    ++listed;
  pc::File* file = pc::Fopen(block.name[0] != '\0' ? block.name : "NONE", "rb");
  if (listed != count || file == nullptr || pc::Fgetc(file) != 'G') state.SkipWithError("listing or open failed");
  if (file != nullptr) pc::Fclose(file);
}

void ReadDirectory(benchmark::State& state) {
  const LongNames& names = LongNames::Of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> found;
    DIR* directory = opendir(names.Path().c_str());
    while (const dirent* item = readdir(directory)) found.emplace_back(item->d_name);
    closedir(directory);
    std::sort(found.begin(), found.end());
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(ReadDirectory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ListAndOpenCold(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const LongNames& names = LongNames::Of(count);
  for (auto _ : state) {
    state.PauseTiming();
    auto machine = MachineOn(names.Path());
    pc::MakeCurrent(machine.get());
    state.ResumeTiming();
    ListAndOpen(state, count);
    state.PauseTiming();
    pc::MakeCurrent(nullptr);
    machine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ListAndOpenCold)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ListAndOpenKept(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto machine = MachineOn(LongNames::Of(count).Path());
  pc::MakeCurrent(machine.get());
  ListAndOpen(state, count);  // the names are worked out here, before the timed runs
  for (auto _ : state) ListAndOpen(state, count);
  pc::MakeCurrent(nullptr);
}
BENCHMARK(ListAndOpenKept)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each run against reading the same directory: name/count -> ReadDirectory/count.
  RatioReporter reporter([](const std::string& name) { return "ReadDirectory" + name.substr(name.find('/')); });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
