/*
 * Writes through a temporary file that takes the destination's name only in Commit. The order is
 * Open, writing to Descriptor, then Commit; any other ending reaches Discard, which can run
 * repeatedly because it resets what it releases.
 */
#include "host/file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(std::string& error) {
  const std::filesystem::path destination(destination_);
  const std::filesystem::path directory = destination.has_parent_path() ? destination.parent_path() : ".";
  std::string pattern = (directory / ("." + destination.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  descriptor_ = mkstemp(name.data());
  if (descriptor_ < 0) {
    error = destination_ + ": " + std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  // The permissions a file created by open would have, not mkstemp's private ones.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives mode
  // 0644.
  umask(mask);
  fchmod(descriptor_, 0666 & ~mask);
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  const bool closed = descriptor_ < 0 || close(descriptor_) == 0;
  // Forgotten even if close failed, so that Discard does not close it a second time.
  descriptor_ = -1;
  if (!closed || temporary_.empty() || std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    error = destination_ + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  // With the name cleared, the destructor has nothing left to unlink.
  temporary_.clear();
  return true;
}

void FileReplacement::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace host
