/*
 * Builds the emulated PC a test runs the program on, and takes it down again. The constructor
 * turns the options into a machine configuration, attaches a host that holds the parsed key
 * script, points disk output at a string, and makes the machine current last, once it is fully
 * wired.
 */
#include "support/test_machine.h"

#include <stdexcept>

#include "frame/state.h"
#include "pc/dos.h"

namespace testing_support {
namespace {

std::unique_ptr<host::HeadlessHost> MakeHost(std::string_view script, const std::string& snapshotDirectory) {
  std::string error;
  std::optional<host::KeyScript> keys = host::KeyScript::Parse(script, error);
  // A bad script throws here, so SetKeys leaves the previous host attached when parsing fails.
  if (!keys) throw std::invalid_argument("bad key script: " + error);
  return std::make_unique<host::HeadlessHost>(std::move(*keys), snapshotDirectory);
}

}  // namespace

TestMachine::TestMachine(TestMachineOptions options) : options_(std::move(options)) {
  if (options_.resetProgram) Resetprogramstate();
  pc::MachineConfig config;
  config.adapter = options_.adapter;
  config.videoMemoryKB = options_.videoMemoryKB;
  config.farHeapKB = options_.farHeapKB;
  config.environment = options_.environment;
  config.mounts.push_back({'C', root_.Path()});
  for (const auto& [letter, directory] : options_.drives) config.mounts.push_back({letter, root_.MakeDirectory(directory)});
  config.hostWorkingDirectory =
      options_.workingDirectory.empty() ? root_.Path() : root_.MakeDirectory(options_.workingDirectory);

  host_ = MakeHost(options_.keys, options_.snapshotDirectory);
  machine_ = std::make_unique<pc::Machine>(config);
  machine_->AttachHost(host_.get());
  machine_->Disk().CaptureOutput(&output_);
  pc::MakeCurrent(machine_.get());
}

TestMachine::~TestMachine() {
  pc::MakeCurrent(nullptr);
  // The machine holds a pointer to output_, which is declared after machine_ and would be
  // destroyed first, so the machine goes explicitly.
  machine_.reset();
}

void TestMachine::SetKeys(std::string_view script) {
  host_ = MakeHost(script, options_.snapshotDirectory);
  machine_->AttachHost(host_.get());
}

const std::vector<pc::Tone>& TestMachine::Tones() const { return machine_->Beeper().Tones(); }

}  // namespace testing_support
