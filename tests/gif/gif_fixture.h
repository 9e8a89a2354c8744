// A machine with a picture file on drive C: and a host whose keys a test scripts: keys
// for the program's blocking reads, and keys pressed at a chosen key test (to stop a
// decode at a given sub-block or cut a delay short).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace giftest {

class ScriptedHost : public pc::Host {
 public:
  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, uint32_t milliseconds) override;
  void Speaker(pc::Machine& machine, uint32_t frequencyHz) override;

  // Keys for blocking reads, in order; once they run out every read gets Esc.
  std::deque<pc::Key> blockingKeys;
  // A key pressed at the given key test (1 = the next one).
  void PressAtPoll(uint32_t poll, pc::Key key);
  // A key pressed once the program has waited this long in total.
  void PressAfterSleep(uint32_t milliseconds, pc::Key key);

  uint32_t polls = 0;
  uint32_t sleptMs = 0;
  uint32_t tones = 0;  // tones started
  uint32_t blockingReads = 0;
  // The message row (row 24) at each blocking read made in text mode.
  std::vector<std::string> messages;

 private:
  struct Timed {
    uint32_t when;
    pc::Key key;
  };
  std::vector<Timed> atPoll_;
  std::vector<Timed> afterSleep_;
};

constexpr pc::Key spaceKey{' ', 0x39};
constexpr pc::Key f1Key{0, 0x3B};

// The display modes the tests run through: adapter, VideoType and screen size.
struct Mode {
  const char* name;
  pc::AdapterKind adapter;
  int16_t videoType;
  int width, height;
};
extern const Mode egaMode, vga16Mode, vga256Mode, vga256xMode, svgaMode;

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh machine with this adapter and far heap (the first one is made by SetUp).
  void Boot(pc::AdapterKind adapter = pc::AdapterKind::vga, uint32_t farHeapKB = pc::MachineConfig{}.farHeapKB);
  // Writes the bytes as C:\<name> and opens it as pictureFile, as command processing does.
  void Openpicture(const std::vector<uint8_t>& gif, const std::string& name = "VELMOT.GIF");
  void Closepicture();
  // Openpicture, Showgif in the mode, Closepicture. Settings are those the test left in
  // viewSettings (reset in SetUp).
  void Show(const std::vector<uint8_t>& gif, const Mode& mode, const std::string& name = "VELMOT.GIF");
  pc::ScanOut Screen() const { return machine_->Scanout(); }

  ScriptedHost host_;
  std::unique_ptr<pc::Machine> machine_;
  std::filesystem::path directory_;
  std::vector<char> streamBuffer_;
};

// The colour a screen pixel shows, compared in the DAC's 6 bits per component.
struct Pixel {
  uint8_t red, green, blue;
  bool operator==(const Pixel&) const = default;
};
Pixel Screenpixel(const pc::ScanOut& screen, int x, int y);
Pixel Dacpixel(uint8_t red, uint8_t green, uint8_t blue);
void PrintTo(const Pixel& pixel, std::ostream* out);

}  // namespace giftest
