// One host directory as DOS sees it: every entry under an upper-case 8.3 name.
//
// Short names are deterministic: the host names are taken in byte order, names that are
// already valid 8.3 (case aside) keep their upper-case form, and every other name gets a
// "BASE~N.EXT" alias with the lowest free N. Characters that DOS does not allow in a name
// become "_"; nothing outside printable ASCII ever appears. The table of names is built
// once per view in O(n log n); kind, attributes and size are read from the host each
// time an entry is looked up, so they are never stale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DosEntry {
  std::string hostName;  // the name in the host directory
  std::string dosName;   // 8.3, upper case, unique within the directory
  enum class Kind { file, directory, other } kind = Kind::other;  // other: FIFO, device, dangling link
  uint8_t attribute = 0;  // FileAttribute bits
  int32_t size = 0;       // bytes, clamped to 32-bit signed
};

class DosDirectory {
 public:
  // Reads hostPath; an unreadable directory gives an empty view.
  explicit DosDirectory(const std::string& hostPath);

  size_t Size() const { return names_.size(); }
  // Every entry, in host-name order.
  std::vector<DosEntry> Entries() const;
  // The entries whose DOS name matches pattern (see Matches), in host-name order.
  std::vector<DosEntry> Matching(std::string_view pattern) const;
  // Case-insensitive lookup of a DOS name.
  std::optional<DosEntry> Find(std::string_view dosName) const;
  // The entry for a host name, exactly as the host spells it.
  std::optional<DosEntry> FindHost(std::string_view hostName) const;

  // A name DOS accepts as it stands (any case): 1-8 name characters, optionally "." and
  // 1-3 more, every character from the allowed set.
  static bool IsShortName(std::string_view name);
  // DOS wildcard match in the 8.3 sense ("*" fills its part, "?" matches any one
  // character or none at the end of a part), case ignored.
  static bool Matches(std::string_view dosName, std::string_view pattern);
  // The DOS names of host names given in byte order, by the rules above; none for a name
  // when every alias of its family is taken.
  static std::vector<std::optional<std::string>> ShortNames(const std::vector<std::string>& hostNames);
  // Fills in kind, attribute and size of entry (whose hostName is set) from hostFile.
  static void Describe(const std::string& hostFile, DosEntry& entry);

 private:
  struct Name {
    std::string hostName, dosName;
  };
  // The entry of names_[index] with what a stat of the host entry tells.
  DosEntry Described(size_t index) const;

  std::string hostPath_;
  std::vector<Name> names_;         // in host-name order
  std::vector<uint32_t> byDosName_;  // indices into names_, in DOS-name order
};

}  // namespace pc
