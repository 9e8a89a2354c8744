/*
 * Answers each request with one stat and, while the directory's stamp still agrees, a shared view
 * in place of a fresh read. The map holds only one reference to a view, so a caller's view
 * outlives its eviction or replacement.
 */
#include "pc/dos_directory_cache.h"

#include <sys/stat.h>

#include <algorithm>

namespace pc {
namespace {

int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

}  // namespace

bool DosDirectoryCache::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && Nanoseconds(modified) == Nanoseconds(other.modified) &&
         Nanoseconds(changed) == Nanoseconds(other.changed) && size == other.size;
}

std::shared_ptr<const DosDirectory> DosDirectoryCache::View(const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) {
    kept_.erase(hostPath);
    return std::make_shared<const DosDirectory>(hostPath);
  }
  // Taken before the directory is read: a change during the read then differs from this stamp, and
  // the next call reads again.
  const Stamp stamp{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim, status.st_size};
  ++uses_;
  if (auto found = kept_.find(hostPath); found != kept_.end() && found->second.stamp == stamp) {
    found->second.lastUse = uses_;
    return found->second.view;
  }

  auto view = std::make_shared<const DosDirectory>(hostPath);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t lastChange = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  // With the default granularity, a directory changed 1.5 s ago is returned but not kept. A change
  // time ahead of the clock gives a negative age and is treated alike.
  if (Nanoseconds(now) - lastChange < granularityNs_) {
    kept_.erase(hostPath);
    return view;
  }
  // Replacing the view of a path already kept does not grow the map, so only a new path pushes out
  // the least recently used one.
  if (kept_.size() >= keptDirectories && !kept_.contains(hostPath)) {
    kept_.erase(std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    }));
  }
  kept_[hostPath] = {stamp, view, uses_};
  return view;
}

}  // namespace pc
