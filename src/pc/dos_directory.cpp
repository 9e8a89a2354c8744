#include "pc/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <set>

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

// "BASE~N.EXT" with the lowest N not yet taken.
std::optional<std::string> TildeName(std::string_view hostName, const std::set<std::string>& taken) {
  size_t start = hostName.find_first_not_of('.');
  std::string_view name = start == std::string_view::npos ? std::string_view() : hostName.substr(start);
  size_t firstDot = name.find('.');
  size_t lastDot = name.rfind('.');
  std::string base = CleanPart(name.substr(0, firstDot));
  std::string extension =
      lastDot == std::string_view::npos ? std::string() : CleanPart(name.substr(lastDot + 1));
  if (extension.size() > extensionLength) extension.resize(extensionLength);
  if (base.empty()) base = "_";
  for (uint32_t number = 1; number <= 9999999; ++number) {
    std::string suffix = "~" + std::to_string(number);
    std::string candidate = base.substr(0, baseLength - suffix.size()) + suffix;
    if (!extension.empty()) candidate += "." + extension;
    if (!taken.contains(candidate)) return candidate;
  }
  return std::nullopt;
}

void Describe(const std::string& directory, DosEntry& entry) {
  const std::string& hostName = entry.hostName;
  struct stat status {};
  if (stat((directory + "/" + hostName).c_str(), &status) == 0) {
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
  std::vector<std::string> names;
  if (DIR* directory = opendir(hostPath.c_str())) {
    while (const dirent* item = readdir(directory)) {
      std::string name = item->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    closedir(directory);
  }
  std::sort(names.begin(), names.end());

  // Names that are already 8.3 are placed first, so that an alias never takes the name
  // of a host file that has it in its own right.
  std::set<std::string> taken;
  std::vector<std::optional<std::string>> dosNames(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    std::string upper = UpperName(names[i]);
    if (IsShortName(names[i]) && taken.insert(upper).second) dosNames[i] = upper;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (dosNames[i]) continue;
    dosNames[i] = TildeName(names[i], taken);
    if (dosNames[i]) taken.insert(*dosNames[i]);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!dosNames[i]) continue;
    DosEntry entry;
    entry.hostName = std::move(names[i]);
    entry.dosName = std::move(*dosNames[i]);
    entries_.push_back(std::move(entry));
  }
  described_.assign(entries_.size(), false);
}

const DosEntry& DosDirectory::Described(size_t index) const {
  if (!described_[index]) {
    Describe(hostPath_, entries_[index]);
    described_[index] = true;
  }
  return entries_[index];
}

const std::vector<DosEntry>& DosDirectory::Entries() const {
  for (size_t i = 0; i < entries_.size(); ++i) Described(i);
  return entries_;
}

const DosEntry* DosDirectory::Find(std::string_view dosName) const {
  std::string upper = UpperName(dosName);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].dosName == upper) return &Described(i);
  return nullptr;
}

const DosEntry* DosDirectory::FindHost(std::string_view hostName) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].hostName == hostName) return &Described(i);
  return nullptr;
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
