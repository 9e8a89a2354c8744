/*
 * Writes new content to a temporary file beside the destination and renames it into place, so the
 * destination holds the old content until the new is complete. Open makes the file and enters its
 * name in a table, Commit renames it, and Discard, which the destructor also runs, closes and
 * unlinks what is left. The signal handler set by the first Open walks the same table to remove
 * files still open.
 */
#include "host/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

// The temporary files open now, as the C strings a signal handler can unlink without
// allocating. A run has a few at most (an export, a snapshot, a manifest).
constexpr int slotCount = 16;
// A null slot is free. The pointers belong to each object's temporary_, so that string must not
// change while its slot is set.
std::atomic<const char*> openTemporaries[slotCount];

int Register(const char* path) {
  for (int slot = 0; slot < slotCount; ++slot) {
    const char* expected = nullptr;
    if (openTemporaries[slot].compare_exchange_strong(expected, path)) return slot;
  }
  // With the table full the file is used without an entry; Unregister ignores the -1.
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) openTemporaries[slot].store(nullptr);
}

void RemoveAndEnd(int signalNumber) {
  RemoveTemporaryFiles();
  // With the default action back, the raised signal ends the process, and its parent sees that
  // signal as the cause.
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

void RemoveTemporaryFiles() {
  for (std::atomic<const char*>& slot : openTemporaries)
    if (const char* path = slot.exchange(nullptr)) unlink(path);
}

void RemoveTemporaryFilesOnSignals() {
  for (int signalNumber : runEndingSignals) {
    struct sigaction current {};
    // A signal that is ignored or already has a handler is left as it is.
    if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      std::signal(signalNumber, RemoveAndEnd);
  }
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(std::string& error) {
  static const bool signalsHandled = (RemoveTemporaryFilesOnSignals(), true);
  static_cast<void>(signalsHandled);
  const std::filesystem::path destination(destination_);
  const std::filesystem::path directory = destination.has_parent_path() ? destination.parent_path() : ".";
  std::string pattern = (directory / ".velmo-XXXXXX").string();
  // Blocked while the name is made and registered: a signal then finds it in the table.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int signalNumber : runEndingSignals) sigaddset(&ending, signalNumber);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  descriptor_ = mkstemp(pattern.data());
  // Saved at once, since the calls before the message is built may change errno.
  const int fault = errno;
  if (descriptor_ >= 0) {
    temporary_ = pattern;
    slot_ = Register(temporary_.c_str());
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (descriptor_ < 0) {
    error = destination_ + ": " + std::strerror(fault);
    return false;
  }
  // The permissions a file created by open would have, not mkstemp's private ones.
  const mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 this gives 0644.
  fchmod(descriptor_, 0666 & ~mask);
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  const bool closed = descriptor_ < 0 || close(descriptor_) == 0;
  // Cleared even when close failed, so that Discard does not close the same number again.
  descriptor_ = -1;
  if (!closed || temporary_.empty() || std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    error = destination_ + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  Unregister(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void FileReplacement::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  // The slot is emptied before temporary_ is cleared, so a handler cannot meet a stale pointer.
  Unregister(slot_);
  slot_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  FileReplacement file(path);
  if (!file.Open(error)) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. On a failed return the
    // destructor removes the temporary file and the destination is untouched.
    const ssize_t written = write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = path + ": " + std::strerror(written < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return file.Commit(error);
}

}  // namespace host
