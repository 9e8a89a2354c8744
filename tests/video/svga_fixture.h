// A fresh emulated PC with one display board per test, made current for the driver, with
// the super-VGA globals reset; helpers to name what detection chose.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/port_bus.h"
#include "video/bank.h"
#include "video/svga.h"

namespace svga_test {

struct Board {
  pc::AdapterKind kind;
  uint32_t memoryKB;  // 0: the board's usual size
};

std::string Boardname(const Board& board);
// The flags that are set, by name, in the order of the record ("everex trident").
std::string Flagnames(const SvgaChipset& chipset);
std::string Routinename(BankRoutine routine);

class SvgaMachine {
 public:
  explicit SvgaMachine(const Board& board);
  ~SvgaMachine();
  SvgaMachine(const SvgaMachine&) = delete;
  SvgaMachine& operator=(const SvgaMachine&) = delete;

  pc::Machine& Machine() { return *machine_; }
  pc::PortBus& Bus() { return machine_->Bus(); }

  // Records the program's port accesses made by action.
  template <typename Action>
  std::vector<pc::BusAccess> Record(Action action) {
    Bus().ClearRecorded();
    Bus().StartRecording();
    action();
    Bus().StopRecording();
    return Bus().Recorded();
  }

  // Detection (when asked) and the 640 x 480 x 256 mode set as graphics initialisation does them.
  void Entermode();

 private:
  std::unique_ptr<pc::Machine> machine_;
};

// Loads a palette in which every colour index has its own colour, and reads it back.
void Loaddistinctpalette();
// The colour index the distinct palette shows as this scan-out pixel.
uint8_t Shownindex(const pc::ScanOut& screen, int x, int y);

}  // namespace svga_test

namespace pc {
void PrintTo(const BusAccess& access, std::ostream* out);
}  // namespace pc
