// A file that appears whole or not at all: it is written under a short temporary name in
// the destination's directory (".velmo-XXXXXX", so that any name the file system takes
// for the destination works) and renamed over the destination once complete. Dropped
// without Commit (an error, the run ended early), the temporary file is removed; so it is
// when a signal ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT), and the old
// destination stays as it was.
#pragma once

#include <csignal>
#include <cstdint>
#include <span>
#include <string>

namespace host {

class FileReplacement {
 public:
  explicit FileReplacement(std::string destination) : destination_(std::move(destination)) {}
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file; false and a reason when it cannot be made.
  bool Open(std::string& error);
  // The open temporary file; -1 before Open.
  int Descriptor() const { return descriptor_; }
  // Closes the temporary file (unless the caller has) and renames it to the destination;
  // false and a reason when that fails, and the temporary file is gone.
  bool Commit(std::string& error);
  // The caller closed the descriptor itself (through a library that owns it).
  void Closed() { descriptor_ = -1; }

 private:
  void Discard();

  std::string destination_;
  std::string temporary_;
  int descriptor_ = -1;
  int slot_ = -1;  // this file's place among those a signal removes
};

// Writes bytes to path through a FileReplacement; false and a reason (path: what failed).
bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// The signals that end a run and must not leave a temporary file behind.
inline constexpr int runEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Removes every temporary file still open; safe in a signal handler.
void RemoveTemporaryFiles();

// Makes the signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT), where they still
// have their default action, remove the temporary files before the process ends as that
// signal ends it. Called by the first Open; a host that handles one of them itself calls
// RemoveTemporaryFiles before it lets the signal end the process.
void RemoveTemporaryFilesOnSignals();

}  // namespace host
