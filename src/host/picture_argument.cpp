#include "host/picture_argument.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "frame/options.h"
#include "pc/dos_directory.h"

namespace host {
namespace {

// The index of the word the program will take as its operand, by the program's own
// option scanner, so that option values are never mistaken for paths.
size_t OperandIndex(const std::vector<std::string>& words) {
  std::vector<const char*> list;
  for (const std::string& word : words) list.push_back(word.c_str());
  list.push_back(nullptr);
  const int count = static_cast<int>(words.size());
  Restartoptions();
  while (Nextoption(count, list.data(), optionString) != endOfOptions) {
  }
  const auto index = static_cast<size_t>(wordIndex);
  Restartoptions();
  return index;
}

std::optional<std::string> Canonical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// The components of directory below root, when root holds it.
std::optional<std::vector<std::string>> Below(const std::string& root, const std::string& directory) {
  if (directory != root && root != "/" && !(directory.starts_with(root) && directory[root.size()] == '/'))
    return std::nullopt;
  std::vector<std::string> names;
  for (const auto& part : std::filesystem::path(directory.substr(root == "/" ? 0 : root.size())))
    if (part != "/") names.push_back(part.string());
  return names;
}

// True when DOS can walk from root down to the directory through these names.
bool Reachable(std::string path, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::optional<pc::DosEntry> entry = pc::DosDirectory(path).FindHost(name);
    if (!entry || entry->kind != pc::DosEntry::Kind::directory) return false;
    path += (path.back() == '/' ? "" : "/") + name;
  }
  return true;
}

// Makes directory the starting directory: on the drive with the deepest root that holds
// it, as DOS picks one, when DOS can get there; otherwise on a new drive of its own.
bool StartIn(const std::string& directory, pc::MachineConfig& machine, std::string& error) {
  if (machine.mounts.empty()) machine.mounts.push_back({'C', "/"});
  std::optional<std::string> bestRoot;
  std::vector<std::string> bestNames;
  for (const pc::Mount& mount : machine.mounts) {
    const std::string root = Canonical(mount.hostPath).value_or(mount.hostPath);
    std::optional<std::vector<std::string>> names = Below(root, directory);
    if (names && (!bestRoot || root.size() > bestRoot->size())) {
      bestRoot = root;
      bestNames = std::move(*names);
    }
  }
  if (!bestRoot || !Reachable(*bestRoot, bestNames)) {
    char letter = 'C';
    while (std::ranges::any_of(machine.mounts, [letter](const pc::Mount& mount) { return mount.letter == letter; }))
      ++letter;
    if (letter > 'Z') {
      error = "every drive letter is taken; " + directory + " cannot have one";
      return false;
    }
    machine.mounts.push_back({letter, directory});
  }
  machine.hostWorkingDirectory = directory;
  return true;
}

}  // namespace

bool PreparePictureArgument(HostOptions& options, PictureArgument& kind, std::string& error) {
  std::vector<std::string>& words = options.programArguments;
  // Blanks separate the program's words, so an empty word is no word at all.
  words.erase(std::remove_if(words.begin() + 1, words.end(), [](const std::string& word) { return word.empty(); }),
              words.end());
  kind = PictureArgument::none;
  const size_t operand = OperandIndex(words);
  if (operand >= words.size() || words[operand].starts_with('-')) return true;
  for (size_t later = operand + 1; later < words.size(); ++later)
    if (!words[later].starts_with('-')) {
      error = "Velmo shows one picture at a time: name one GIF file, or a directory to browse";
      return false;
    }

  const std::string path = words[operand];
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    kind = PictureArgument::unknown;
    return true;
  }
  if (S_ISDIR(status.st_mode)) {
    std::optional<std::string> directory = Canonical(path);
    if (!directory) {
      kind = PictureArgument::unknown;
      return true;
    }
    if (!StartIn(*directory, options.machine, error)) return false;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(operand));
    kind = PictureArgument::directory;
    return true;
  }
  const std::filesystem::path file(path);
  std::optional<std::string> directory = Canonical(file.has_parent_path() ? file.parent_path().string() : ".");
  std::optional<pc::DosEntry> entry;
  if (directory) entry = pc::DosDirectory(*directory).FindHost(file.filename().string());
  if (!entry) {
    kind = PictureArgument::unknown;
    return true;
  }
  if (!StartIn(*directory, options.machine, error)) return false;
  words[operand] = entry->dosName;
  kind = PictureArgument::file;
  return true;
}

}  // namespace host
