// A fresh emulated PC for one test: a headless host with a key script, drive C: on a
// temporary directory that is also the working directory, the program's
// standard output captured, and the program's globals reset. Everything is torn down with
// the object, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless_host.h"
#include "pc/machine.h"
#include "pc/speaker.h"
#include "support/picture_machine.h"
#include "support/program_exit.h"
#include "support/temporary_directory.h"
#include "support/text_screen.h"

namespace testing_support {

struct TestMachineOptions {
  pc::AdapterKind adapter = pc::AdapterKind::tseng4;
  uint32_t videoMemoryKB = 0;  // 0: the board's usual size
  uint32_t farHeapKB = pc::MachineConfig{}.farHeapKB;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string keys;               // key script (host/key_script.h)
  std::string snapshotDirectory;  // empty: no snapshots
  // More drives: letter and a directory under the temporary root (created).
  std::vector<std::pair<char, std::string>> drives;
  std::string workingDirectory;  // under the temporary root (created); empty: the root
  bool resetProgram = true;      // reset every program global first
};

class TestMachine {
 public:
  explicit TestMachine(TestMachineOptions options = {});
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  pc::Machine& Machine() { return *machine_; }
  host::HeadlessHost& Host() { return *host_; }
  // Replaces the key script (a fresh headless host, same snapshot directory).
  void SetKeys(std::string_view script);

  // The host directory that is C:\.
  const std::string& Root() const { return root_.Path(); }
  TemporaryDirectory& Files() { return root_; }

  // What the program wrote on standard output so far.
  const std::string& Output() const { return output_; }
  TextScreen Screen() const { return TextScreen(machine_->Scanout()); }
  const std::vector<pc::Tone>& Tones() const;

 private:
  TestMachineOptions options_;
  TemporaryDirectory root_;
  std::unique_ptr<host::HeadlessHost> host_;
  std::unique_ptr<pc::Machine> machine_;
  std::string output_;
};

}  // namespace testing_support
