/*
 * Gives a fixed list of host files their DOS names once, at construction, then answers lookups by
 * scanning that list. Names are assigned through a sorted index, so the list itself keeps the
 * caller's order, on which lookup by index depends. A file without an alias keeps its slot with an
 * empty name.
 */
#include "pc/dos_listed_files.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace pc {
namespace {

std::string LastComponent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Folds ASCII letters only, whatever the locale; other bytes must be equal as they are.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(x) == upper(y);
  });
}

}  // namespace

DosListedFiles::DosListedFiles(const std::vector<std::string>& hostFiles) {
  for (const std::string& file : hostFiles) files_.push_back({file, LastComponent(file), {}});
  // Named as in one directory: by host name in byte order, the paths breaking ties.
  std::vector<size_t> order(files_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Only a path listed twice compares equal, and then either order of aliases leads to the same
  // host file.
  std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return std::tie(files_[a].hostName, files_[a].hostFile) < std::tie(files_[b].hostName, files_[b].hostFile);
  });
  std::vector<std::string> names;
  for (size_t index : order) names.push_back(files_[index].hostName);
  std::vector<std::optional<std::string>> dosNames = DosDirectory::ShortNames(names);
  // dosNames follows order, not files_: for /b/Y.GIF, /a/X.GIF order is {1, 0}, so dosNames[0]
  // goes to files_[1].
  for (size_t i = 0; i < order.size(); ++i) files_[order[i]].dosName = dosNames[i].value_or("");
}

std::vector<DosEntry> DosListedFiles::Matching(std::string_view pattern) const {
  std::vector<DosEntry> found;
  for (const File& file : files_) {
    if (file.dosName.empty() || !DosDirectory::Matches(file.dosName, pattern)) continue;
    DosEntry entry;
    entry.hostName = file.hostName;
    entry.dosName = file.dosName;
    DosDirectory::Describe(file.hostFile, entry);
    found.push_back(std::move(entry));
  }
  return found;
}

// Without the empty check, an empty dosName would find a file that has no alias.
std::optional<std::string> DosListedFiles::HostFile(std::string_view dosName) const {
  for (const File& file : files_)
    if (!file.dosName.empty() && SameName(file.dosName, dosName)) return file.hostFile;
  return std::nullopt;
}

}  // namespace pc
