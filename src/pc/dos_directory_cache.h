// The DOS views of the host directories that DOS calls look into, each kept while its
// directory is unchanged, so that a search, every step of a path and an open in a large
// directory do not each read and name it again.
//
// A view is kept with the directory's identity (device and inode), modification and
// change times and size as they were before it was read; any difference reads it again.
// A directory changed less than the granularity before it was read is read again every
// time until it is older: an entry created within the same tick of the file system's
// clock would leave its times as they were.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>

#include "pc/dos_directory.h"

namespace pc {

class DosDirectoryCache {
 public:
  static constexpr int64_t defaultGranularityNs = 2'000'000'000;  // coarse file-system clocks tick in seconds

  explicit DosDirectoryCache(int64_t granularityNs = defaultGranularityNs) : granularityNs_(granularityNs) {}

  std::shared_ptr<const DosDirectory> View(const std::string& hostPath);

 private:
  static constexpr size_t keptDirectories = 64;

  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    off_t size = 0;
    bool operator==(const Stamp& other) const;
  };
  struct Kept {
    Stamp stamp;
    std::shared_ptr<const DosDirectory> view;
    uint64_t lastUse = 0;
  };

  int64_t granularityNs_;
  std::unordered_map<std::string, Kept> kept_;
  uint64_t uses_ = 0;
};

}  // namespace pc
