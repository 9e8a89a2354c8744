// The host without a display: keys come from a key script, screens go to snapshot files
// and to an export, waits take no real time and the speaker is silent.
//
// When the script is used up, every blocking key read gets Esc and the key test reports
// no key; a program that goes on reading past extraReadsAllowed such reads is stopped
// with a message on standard error and exit status runFailedStatus, as is a run whose
// snapshot or export cannot be written.
//
// The command given on the command line is watched (CommandOutcome): when it ends with
// the program's message instead of a picture, the message goes to standard error and the
// run's status becomes commandFailedStatus. An export run ends as soon as that command is
// over, once its file is written.
#pragma once

#include <optional>
#include <string>

#include "host/command_outcome.h"
#include "host/key_script.h"
#include "host/screen_export.h"
#include "host/snapshot.h"
#include "pc/machine.h"

namespace host {

class HeadlessHost : public pc::Host {
 public:
  static constexpr int extraReadsAllowed = 200;
  static constexpr int commandFailedStatus = 1;
  static constexpr int runFailedStatus = 3;

  // snapshotDirectory, exportPath empty: no snapshots, no export. pictureWord: the picture
  // path of the command line as typed, which names the picture in the program's message.
  HeadlessHost(KeyScript script, std::string snapshotDirectory, std::string exportPath = {},
               std::string pictureWord = {});

  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, uint32_t milliseconds) override;
  void Speaker(pc::Machine&, uint32_t frequencyHz) override { speakerOn_ = frequencyHz != 0; }

  int SnapshotCount() const { return snapshots_ ? snapshots_->Count() : 0; }
  // The exit status of the run, given the program's.
  int FinalStatus(int programStatus) const;
  // What the export wrote, once it is written.
  std::optional<ExportedPicture> Exported() const { return export_ ? export_->Written() : std::nullopt; }

 private:
  // Presses the script's next keys that are marked {now}; true if it pressed any.
  bool PressImmediateKeys(pc::Machine& machine);
  void Press(pc::Machine& machine, const ScriptKey& key);
  void Watch(const pc::ScanOut& screen);
  [[noreturn]] void Fail(const std::string& what, const std::string& error);

  KeyScript script_;
  std::string pictureWord_;
  std::optional<SnapshotWriter> snapshots_;
  std::optional<ScreenExport> export_;
  CommandOutcome outcome_;
  bool speakerOn_ = false;
  int readsPastEnd_ = 0;
  std::optional<uint64_t> writesAtDelay_;  // the adapter's write count at the last recorded wait
};

}  // namespace host
