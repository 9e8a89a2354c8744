// What the fuzz targets share: a scratch directory of the process's own, the exit handler
// that unwinds out of the program, and the machines, one per display board, kept for the
// whole run (building one costs far more than running a small input).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frame/options.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/svga/boards.h"
#include "support/picture_machine.h"
#include "video/svga_chipsets.h"

namespace fuzz_support {

// The program would end here: thrown by the exit handler, caught by the target.
struct ProgramEnded {
  int status;
};
[[noreturn]] inline void Unwind(int status) { throw ProgramEnded{status}; }

// Removed when the process ends normally; each process has its own.
inline const std::filesystem::path& Directory() {
  static const struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velmo-fuzz-" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(path); }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } scratch;
  return scratch.path;
}

// Every board with every display memory size it was sold with.
struct Board {
  pc::AdapterKind adapter;
  uint32_t videoMemoryKB;
};
inline const std::vector<Board>& Boards() {
  static const std::vector<Board> boards = [] {
    std::vector<Board> all;
    for (const pc::BoardInfo& row : pc::Boards())
      for (uint32_t memoryKB : row.MemorySizesKB()) all.push_back({row.kind, memoryKB});
    return all;
  }();
  return boards;
}

// The board's machine, with drive C: and the working directory on directory, its host
// attached. Every program global is reset per input; the machine keeps only its mode and
// display memory, which each picture sets again.
inline pc::Machine& MachineFor(const Board& board, const std::filesystem::path& directory, pc::Host& host) {
  static std::map<std::pair<pc::AdapterKind, uint32_t>, std::unique_ptr<pc::Machine>> machines;
  std::unique_ptr<pc::Machine>& machine = machines[{board.adapter, board.videoMemoryKB}];
  if (machine == nullptr) {
    pc::MachineConfig config;
    config.adapter = board.adapter;
    config.videoMemoryKB = board.videoMemoryKB;
    config.mounts = {{'C', directory.string()}};
    config.hostWorkingDirectory = directory.string();
    machine = std::make_unique<pc::Machine>(config);
  }
  machine->AttachHost(&host);
  return *machine;
}

// The names the video mode setting takes (the VELMO variable, option -v), one for each
// plain mode (not its aliases) and each chipset the user may name, in the tables' order.
inline const std::vector<std::string>& VideoModeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    std::vector<int16_t> types;
    for (const VideoModeName& mode : videoModeNames) {
      if (std::find(types.begin(), types.end(), mode.videoType) != types.end()) continue;
      types.push_back(mode.videoType);
      all.emplace_back(mode.name);
    }
    for (const SvgaChipsetRow& chipset : svgaChipsets) {
      if (chipset.named) all.emplace_back(chipset.name);
    }
    return all;
  }();
  return names;
}
// The set-up's video mode: one of the names, or (the last choice) none, when the program
// detects the display.
inline size_t VideoModeChoices() { return VideoModeNames().size() + 1; }

// Reads the input's set-up from its end: each call takes the last byte not yet taken (0
// once the input is used up), so that what remains in front is the picture or key stream.
class Trailer {
 public:
  Trailer(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Take() { return size_ == 0 ? 0 : data_[--size_]; }
  std::span<const uint8_t> Rest() const { return {data_, size_}; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz_support
