#include "pc/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "pc/pc.h"

namespace pc {
namespace {

constexpr size_t baseLength = 8;
constexpr size_t extensionLength = 3;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters DOS takes in a file name besides letters and digits.
bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

std::string UpperName(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = Upper(c);
  return result;
}

// A host name part made fit for a short name: blanks dropped, other unfit bytes "_".
std::string CleanPart(std::string_view part) {
  std::string result;
  for (char c : part) {
    if (c == ' ') continue;
    result += IsNameCharacter(c) ? Upper(c) : '_';
  }
  return result;
}

// The parts of a host name that its alias keeps: the base up to the first dot and the
// extension after the last, each cleaned, the extension cut to three characters.
struct AliasParts {
  std::string base, extension;
};
AliasParts PartsOf(std::string_view hostName) {
  size_t start = hostName.find_first_not_of('.');
  std::string_view name = start == std::string_view::npos ? std::string_view() : hostName.substr(start);
  size_t firstDot = name.find('.');
  size_t lastDot = name.rfind('.');
  AliasParts parts{CleanPart(name.substr(0, firstDot)),
                   lastDot == std::string_view::npos ? std::string() : CleanPart(name.substr(lastDot + 1))};
  if (parts.extension.size() > extensionLength) parts.extension.resize(extensionLength);
  if (parts.base.empty()) parts.base.push_back('_');
  return parts;
}

constexpr int longestNumber = 7;  // digits: "~9999999" leaves no room for the base

// Gives out "BASE~N.EXT" aliases, each with the lowest N whose name is not yet taken. The
// candidates with N of one length share the text before the "~" (the base cut to fit)
// and the extension: such a family remembers the lowest N it has not seen taken, since
// names are only ever added. Each taken name belongs to one family and is passed over
// at most once, so the numbering costs one set lookup per name and per name taken.
class AliasNumbering {
 public:
  explicit AliasNumbering(std::unordered_set<std::string>& taken) : taken_(taken) {}

  std::optional<std::string> Next(const AliasParts& parts) {
    uint32_t first = 1;
    for (int digits = 1; digits <= longestNumber; ++digits, first *= 10) {
      const std::string stem = parts.base.substr(0, baseLength - 1 - static_cast<size_t>(digits));
      // "|" never appears in a cleaned part, so the key names one family.
      uint32_t& next = families_.try_emplace(std::to_string(digits) + "|" + stem + "|" + parts.extension, first)
                           .first->second;
      while (next < first * 10) {
        std::string candidate = stem + "~" + std::to_string(next++);
        if (!parts.extension.empty()) candidate += "." + parts.extension;
        if (taken_.insert(candidate).second) return candidate;
      }
    }
    return std::nullopt;
  }

 private:
  std::unordered_set<std::string>& taken_;
  std::unordered_map<std::string, uint32_t> families_;
};

}  // namespace

void DosDirectory::Describe(const std::string& hostFile, DosEntry& entry) {
  const std::string& hostName = entry.hostName;
  struct stat status {};
  if (stat(hostFile.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) {
      entry.kind = DosEntry::Kind::file;
      entry.attribute = attributeArchive;
      entry.size = static_cast<int32_t>(std::min<off_t>(status.st_size, INT32_MAX));
    } else if (S_ISDIR(status.st_mode)) {
      entry.kind = DosEntry::Kind::directory;
      entry.attribute = attributeDirectory;
    }
    if ((status.st_mode & S_IWUSR) == 0) entry.attribute |= attributeReadOnly;
  }
  if (hostName.front() == '.') entry.attribute |= attributeHidden;
}

namespace {

// Pads one part of a name or pattern to its fixed width, "*" turning into "?".
std::string FixedPart(std::string_view part, size_t width) {
  std::string result;
  for (char c : part) {
    if (result.size() == width) break;
    if (c == '*') {
      result.append(width - result.size(), '?');
      break;
    }
    result += Upper(c);
  }
  result.append(width - result.size(), ' ');
  return result;
}

}  // namespace

DosDirectory::DosDirectory(const std::string& hostPath) : hostPath_(hostPath) {
  std::vector<std::string> hostNames;
  if (DIR* directory = opendir(hostPath.c_str())) {
    while (const dirent* item = readdir(directory)) {
      std::string name = item->d_name;
      if (name != "." && name != "..") hostNames.push_back(std::move(name));
    }
    closedir(directory);
  }
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::optional<std::string>> dosNames = ShortNames(hostNames);
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (dosNames[i]) names_.push_back({std::move(hostNames[i]), std::move(*dosNames[i])});
  byDosName_.resize(names_.size());
  std::iota(byDosName_.begin(), byDosName_.end(), 0U);
  std::sort(byDosName_.begin(), byDosName_.end(),
            [this](uint32_t a, uint32_t b) { return names_[a].dosName < names_[b].dosName; });
}

std::vector<std::optional<std::string>> DosDirectory::ShortNames(const std::vector<std::string>& hostNames) {
  // Names that are already 8.3 are placed first, so that an alias never takes the name
  // of a host file that has it in its own right.
  std::unordered_set<std::string> taken;
  taken.reserve(2 * hostNames.size());
  std::vector<std::optional<std::string>> dosNames(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string upper = UpperName(hostNames[i]);
    if (IsShortName(hostNames[i]) && taken.insert(upper).second) dosNames[i] = std::move(upper);
  }
  AliasNumbering aliases(taken);
  for (size_t i = 0; i < hostNames.size(); ++i)
    if (!dosNames[i]) dosNames[i] = aliases.Next(PartsOf(hostNames[i]));
  return dosNames;
}

DosEntry DosDirectory::Described(size_t index) const {
  DosEntry entry;
  entry.hostName = names_[index].hostName;
  entry.dosName = names_[index].dosName;
  Describe(hostPath_ + "/" + entry.hostName, entry);
  return entry;
}

std::vector<DosEntry> DosDirectory::Entries() const { return Matching("*"); }

std::vector<DosEntry> DosDirectory::Matching(std::string_view pattern) const {
  std::vector<DosEntry> found;
  for (size_t i = 0; i < names_.size(); ++i)
    if (Matches(names_[i].dosName, pattern)) found.push_back(Described(i));
  return found;
}

std::optional<DosEntry> DosDirectory::Find(std::string_view dosName) const {
  const std::string upper = UpperName(dosName);
  auto place = std::lower_bound(byDosName_.begin(), byDosName_.end(), upper,
                                [this](uint32_t index, const std::string& name) { return names_[index].dosName < name; });
  if (place == byDosName_.end() || names_[*place].dosName != upper) return std::nullopt;
  return Described(*place);
}

std::optional<DosEntry> DosDirectory::FindHost(std::string_view hostName) const {
  auto place = std::lower_bound(names_.begin(), names_.end(), hostName,
                                [](const Name& name, std::string_view wanted) { return name.hostName < wanted; });
  if (place == names_.end() || place->hostName != hostName) return std::nullopt;
  return Described(static_cast<size_t>(place - names_.begin()));
}

bool DosDirectory::IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > baseLength || extension.size() > extensionLength) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsNameCharacter) &&
         std::all_of(extension.begin(), extension.end(), IsNameCharacter);
}

bool DosDirectory::Matches(std::string_view dosName, std::string_view pattern) {
  if (pattern == "*") return true;
  size_t nameDot = dosName.find('.');
  size_t patternDot = pattern.rfind('.');
  std::string_view patternBase = pattern.substr(0, patternDot);
  std::string_view patternExtension =
      patternDot == std::string_view::npos ? std::string_view() : pattern.substr(patternDot + 1);
  std::string name = FixedPart(dosName.substr(0, nameDot), baseLength) +
                     FixedPart(nameDot == std::string_view::npos ? std::string_view()
                                                                  : dosName.substr(nameDot + 1),
                               extensionLength);
  std::string wanted = FixedPart(patternBase, baseLength) + FixedPart(patternExtension, extensionLength);
  for (size_t i = 0; i < name.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  return true;
}

}  // namespace pc
