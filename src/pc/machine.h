// The emulated PC as a whole, as the hosts (src/host) and tests see it: build one from a
// configuration, make it current for the pc:: calls of pc.h, feed it keys, look at its
// screen. Devices live below this line, one class per device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/svga/board_list.h"

namespace pc {

class PortBus;
class Cpu;
class SystemMemory;
class VideoAdapter;
class VideoBios;
class Console;
class Keyboard;
class Clock;
class Speaker;
class FarHeap;
class Dos;

// Which display adapter is plugged in: one kind per row of the board list.
#define PC_BOARD_KIND(kind, ...) kind,
enum class AdapterKind { PC_DISPLAY_BOARDS(PC_BOARD_KIND) };
#undef PC_BOARD_KIND

struct Mount {
  char letter = 'C';     // drive letter, upper case
  std::string hostPath;  // host directory that is the drive's root
};

// A drive whose root lists exactly these host files, wherever they are, and nothing else.
struct ListedDrive {
  char letter = 'C';
  std::vector<std::string> hostFiles;
};

struct MachineConfig {
  AdapterKind adapter = AdapterKind::tseng4;
  uint32_t videoMemoryKB = 0;         // 0: the board's usual size
  std::vector<Mount> mounts;          // empty: C: = the host root
  std::vector<ListedDrive> listedDrives;  // after the mounts: a letter of both is the list
  std::string hostWorkingDirectory;   // empty: the process's working directory
  char startDrive = 0;                // a drive letter: start in its root instead
  uint32_t farHeapKB = 400;           // what DOS leaves for the far heap
  std::vector<std::pair<std::string, std::string>> environment;  // DOS environment
};

// What a monitor shows, derived from display memory and registers only.
struct ScanOut {
  int width = 0, height = 0;     // pixels
  std::vector<uint8_t> rgb;      // width * height * 3, 8-bit components (the picture drawn)
  std::vector<uint8_t> indices;  // width * height, into palette (the picture indexed)
  std::vector<std::array<uint8_t, 3>> palette;
  bool text = false;             // a text mode: the cells below are valid
  int columns = 0, rows = 0;     // 80 x 25 in text mode
  std::vector<uint8_t> characters, attributes;  // columns * rows each (code page 437)
  int cursorColumn = 0, cursorRow = 0;          // 0-based
  bool cursorVisible = false;
};

// How a scan-out gives its picture: drawn in rgb; indexed, as the indices of its pixels
// into the colours of the DAC or the attribute palette (256 or 16 of them, 1 when blank),
// for files that store a palette; or omitted (the kind of mode, its size, the cells and
// the cursor only, which costs next to nothing).
enum class ScanOutPicture { drawn, indexed, omitted };

// The side of the hosts that the machine calls when the program blocks, polls, waits or
// sounds the speaker. Headless, terminal and window hosts implement it.
class Host {
 public:
  virtual ~Host() = default;
  // The program reads a key and none is queued: show the screen and queue at least one key.
  virtual void WaitForKey(class Machine& machine) = 0;
  // The program tests for a key (Kbhit) or draws on: a chance to show progress and queue
  // keys that have arrived. Called often; must be cheap.
  virtual void Poll(class Machine& machine) = 0;
  // The program waits; the host decides whether real time passes.
  virtual void Sleep(class Machine& machine, uint32_t milliseconds) = 0;
  // The speaker starts a tone (frequencyHz > 0) or goes silent (0).
  virtual void Speaker(class Machine& machine, uint32_t frequencyHz) = 0;
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& Config() const { return config_; }

  PortBus& Bus();
  Cpu& Processor();
  VideoAdapter& Video();
  VideoBios& Bios();
  Console& Text();
  Keyboard& Keys();
  Clock& Time();
  pc::Speaker& Beeper();
  FarHeap& Heap();
  Dos& Disk();
  SystemMemory& Memory();  // RAM outside the display window and the video ROM
  const VideoAdapter& Video() const;

  ScanOut Scanout(ScanOutPicture picture = ScanOutPicture::drawn) const;

  void AttachHost(Host* host) { host_ = host; }
  Host* AttachedHost() const { return host_; }

 private:
  MachineConfig config_;
  Host* host_ = nullptr;
  struct Devices;
  std::unique_ptr<Devices> devices_;
};

// The machine that the calls of pc.h act on.
void MakeCurrent(Machine* machine);
Machine& Current();

// How Exitprogram leaves: the default flushes standard output and exits the process.
// Tests and fuzz targets install a handler that unwinds instead; it must not return.
using ExitHandler = void (*)(int status);
void SetExitHandler(ExitHandler handler);

}  // namespace pc
