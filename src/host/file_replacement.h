// A file that appears whole or not at all: it is written under a temporary name in the
// destination's directory and renamed over the destination once complete. Dropped
// without Commit (an error, the run ended early), the temporary file is removed.
#pragma once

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
};

}  // namespace host
