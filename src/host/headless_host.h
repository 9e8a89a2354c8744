// The host without a display: keys come from a key script, screens go to snapshot files,
// waits take no real time and the speaker is silent.
//
// When the script is used up, every blocking key read gets Esc and the key test reports
// no key; a program that goes on reading past extraReadsAllowed such reads is stopped
// with a message on standard error and exit status runFailedStatus, as is a run whose
// snapshot cannot be written.
#pragma once

#include <optional>
#include <string>

#include "host/key_script.h"
#include "host/snapshot.h"
#include "pc/machine.h"

namespace host {

class HeadlessHost : public pc::Host {
 public:
  static constexpr int extraReadsAllowed = 200;
  static constexpr int runFailedStatus = 3;

  // snapshotDirectory empty: no snapshots.
  HeadlessHost(KeyScript script, std::string snapshotDirectory);

  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine&, uint32_t) override {}
  void Speaker(pc::Machine&, uint32_t) override {}

  int SnapshotCount() const { return snapshots_ ? snapshots_->Count() : 0; }

 private:
  // Presses the script's next keys that are marked {now}; true if it pressed any.
  bool PressImmediateKeys(pc::Machine& machine);
  void Press(pc::Machine& machine, const ScriptKey& key);

  KeyScript script_;
  std::optional<SnapshotWriter> snapshots_;
  int readsPastEnd_ = 0;
};

}  // namespace host
