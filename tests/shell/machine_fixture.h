// A machine for driving the program in-process step by step: a scratch C: drive, a key
// script of steps that look at the screen and fails loudly when it runs out, captured
// standard output, the exit trap, and the text screen cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/program.h"
#include "frame/state.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/speaker.h"
#include "support/gif_encoder.h"
#include "support/pixel_index.h"
#include "support/program_exit.h"
#include "support/temporary_directory.h"
#include "support/test_machine.h"

namespace shell_test {

// Thrown when the program waits for a key that the script does not have.
struct KeysExhausted {};

// Each time the program waits for a key and none is queued, the next step runs: it looks
// at the screen and queues keys. With no step left the test fails.
class ScriptHost : public pc::Host {
 public:
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  bool Finished() const { return steps_.empty(); }

  void WaitForKey(pc::Machine& machine) override {
    if (steps_.empty()) throw KeysExhausted{};
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    if (machine.Keys().Empty()) throw KeysExhausted{};
  }
  void Poll(pc::Machine&) override {}
  void Sleep(pc::Machine&, uint32_t) override {}
  void Speaker(pc::Machine&, uint32_t) override {}

 private:
  std::deque<std::function<void()>> steps_;
};

// Key codes as the keyboard delivers them.
inline pc::Key Ascii(char c) { return pc::Key{static_cast<uint8_t>(c), 0}; }
inline pc::Key Extended(uint8_t scan) { return pc::Key{0, scan}; }
inline const pc::Key enter{13, 28};
inline const pc::Key escape{27, 1};
inline const pc::Key backspace{8, 14};
inline const pc::Key tab{9, 15};
inline const pc::Key f1 = Extended(59);
inline const pc::Key home = Extended(71);
inline const pc::Key up = Extended(72);
inline const pc::Key pageUp = Extended(73);
inline const pc::Key left = Extended(75);
inline const pc::Key right = Extended(77);
inline const pc::Key end = Extended(79);
inline const pc::Key down = Extended(80);
inline const pc::Key pageDown = Extended(81);
inline const pc::Key insert = Extended(82);
inline const pc::Key deleteKey = Extended(83);
inline const pc::Key shiftTab = Extended(15);

// A 2 x 2 picture of two colours.
inline std::vector<uint8_t> TwoColourPicture() {
  giftest::Picture picture;
  picture.width = picture.height = 2;
  picture.globalTable = {{0, 0, 0}, {255, 255, 255}};
  giftest::Frame frame;
  frame.width = frame.height = 2;
  frame.indices = {0, 1, 1, 0};
  picture.frames.push_back(frame);
  return giftest::EncodeGif(picture);
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { Resetprogramstate(); }

  // Builds the machine; call after adding files and environment.
  pc::Machine& Start(pc::AdapterKind adapter = pc::AdapterKind::vga) {
    config_.adapter = adapter;
    config_.mounts.insert(config_.mounts.begin(), pc::Mount{'C', drive_.Path()});
    config_.hostWorkingDirectory = Hostpath(workingDirectory_);
    machine_ = std::make_unique<pc::Machine>(config_);
    pc::MakeCurrent(machine_.get());
    machine_->AttachHost(&host_);
    machine_->Disk().CaptureOutput(&output_);
    return *machine_;
  }

  ~ProgramTest() override {
    if (machine_) pc::MakeCurrent(nullptr);
  }

  // Another drive, rooted at a directory of the scratch drive.
  void Mount(char letter, const std::string& relative) {
    config_.mounts.push_back(pc::Mount{letter, drive_.MakeDirectory(relative)});
  }
  void Environment(const std::string& name, const std::string& value) {
    config_.environment.emplace_back(name, value);
  }
  // The host directory that C: starts in, relative to the drive's root.
  void StartIn(const std::string& directory) { workingDirectory_ = directory; }

  std::string Hostpath(const std::string& relative) const {
    return (std::filesystem::path(drive_.Path()) / relative).string();
  }
  void Directory(const std::string& relative) { drive_.MakeDirectory(relative); }
  void File(const std::string& relative, const std::string& contents = "x") { drive_.WriteFile(relative, contents); }
  void File(const std::string& relative, const std::vector<uint8_t>& bytes) {
    drive_.WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  void Keys(std::initializer_list<pc::Key> keys) {
    for (const pc::Key& key : keys) machine_->Keys().Push(key);
  }
  void Type(const std::string& text) {
    for (char c : text) machine_->Keys().Push(Ascii(c));
  }
  bool KeysLeft() const { return !machine_->Keys().Empty(); }

  // Runs the program with these words after the program name; the exit status.
  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), "VELMO.EXE");
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    try {
      return Velmomain(static_cast<int>(words.size()), arguments.data());
    } catch (const testing_support::ProgramExit& exit) {
      return exit.status;
    }
  }

  // Text of row (1-based) from column first to last (1-based, both included).
  std::string Text(int row, int first = 1, int last = 80) const {
    const pc::ScanOut screen = machine_->Scanout();
    std::string text;
    for (int column = first; column <= last; ++column) {
      const std::optional<size_t> at = Cell(screen, column, row);
      text += at ? static_cast<char>(screen.characters[*at]) : '?';
    }
    return text;
  }
  // Attribute byte of a cell: background << 4 | foreground.
  uint8_t Attribute(int column, int row) const {
    const pc::ScanOut screen = machine_->Scanout();
    const std::optional<size_t> at = Cell(screen, column, row);
    return at ? screen.attributes[*at] : 0xFF;
  }
  // True when every cell of the row range has this attribute.
  bool Colours(int row, int first, int last, int background, int foreground) const {
    const pc::ScanOut screen = machine_->Scanout();
    for (int column = first; column <= last; ++column) {
      const std::optional<size_t> at = Cell(screen, column, row);
      if (!at || screen.attributes[*at] != (background << 4 | foreground)) return false;
    }
    return true;
  }
  // The cell at a 1-based column and row.
  static std::optional<size_t> Cell(const pc::ScanOut& screen, int column, int row) {
    return testing_support::PixelIndex(screen.columns, screen.rows, std::min(screen.characters.size(), screen.attributes.size()),
                                       column - 1, row - 1, 1);
  }
  std::pair<int, int> Cursor() const {
    const pc::ScanOut screen = machine_->Scanout();
    return {screen.cursorColumn + 1, screen.cursorRow + 1};
  }
  const std::vector<pc::Tone>& Tones() const { return machine_->Beeper().Tones(); }

  pc::MachineConfig config_;
  testing_support::TemporaryDirectory drive_;
  std::string workingDirectory_;
  ScriptHost host_;
  // A step of the key script: runs when the program next waits with no key queued.
  void Then(std::function<void()> step) { host_.Then(std::move(step)); }
  std::unique_ptr<pc::Machine> machine_;
  std::string output_;
};

}  // namespace shell_test
