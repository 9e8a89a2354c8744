#include "host/picture_argument.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "frame/options.h"
#include "host/quoting.h"
#include "pc/dos_directory.h"
#include "pc/dos_listed_files.h"
#include "shell/browser.h"

namespace host {
namespace {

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

// The first drive letter from C: that no mount has.
std::optional<char> FreeLetter(const pc::MachineConfig& machine) {
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (std::ranges::none_of(machine.mounts, [letter](const pc::Mount& mount) { return mount.letter == letter; }) &&
        std::ranges::none_of(machine.listedDrives, [letter](const pc::ListedDrive& drive) { return drive.letter == letter; }))
      return letter;
  return std::nullopt;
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
    const std::optional<char> letter = FreeLetter(machine);
    if (!letter) {
      error = "every drive letter is taken; " + Quoted(directory) + " cannot have one";
      return false;
    }
    machine.mounts.push_back({*letter, directory});
  }
  machine.hostWorkingDirectory = directory;
  return true;
}

// Several pictures: the shell starts on a drive that lists them and nothing else, and
// shows the first. Each must be a file; the same file named twice is listed once.
bool ListPictures(HostOptions& options, std::string& error) {
  std::vector<std::string> files;
  for (size_t index = options.firstPicture; index < options.pictureEnd; ++index) {
    const std::string& path = options.programArguments[index];
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
      error = Quoted(path) + ": " + std::strerror(errno);
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      error = Quoted(path) + (S_ISDIR(status.st_mode) ? ": a directory among several paths (name one directory alone"
                                                        " to browse it)"
                                                      : ": not a file");
      return false;
    }
    std::string file = Canonical(path).value_or(path);
    if (std::ranges::find(files, file) == files.end()) files.push_back(std::move(file));
  }
  if (files.size() > static_cast<size_t>(maxFiles)) {
    std::fprintf(stderr, "velmo: %zu pictures named; the shell lists the first %d\n", files.size(), maxFiles);
    files.resize(maxFiles);
  }
  pc::MachineConfig& machine = options.machine;
  if (machine.mounts.empty()) machine.mounts.push_back({'C', "/"});
  const std::optional<char> letter = FreeLetter(machine);
  if (!letter) {
    error = "every drive letter is taken; the pictures named cannot have one";
    return false;
  }
  const pc::DosListedFiles listed(files);
  if (listed.DosName(0).empty()) {
    error = Quoted(files.front()) + ": no DOS name is left for it";
    return false;
  }
  std::vector<std::string>& words = options.programArguments;
  words.erase(words.begin() + static_cast<std::ptrdiff_t>(options.firstPicture + 1),
              words.begin() + static_cast<std::ptrdiff_t>(options.pictureEnd));
  words[options.firstPicture] = listed.DosName(0);
  options.pictureEnd = options.firstPicture + 1;
  machine.listedDrives.push_back({*letter, std::move(files)});
  machine.startDrive = *letter;
  return true;
}

// With no picture before "--", the picture is the word after the program's options, as
// its own scanner reads the whole list, when that word is one of those after "--".
void FindPictureAfterDashes(HostOptions& options) {
  const std::vector<std::string>& words = options.programArguments;
  if (options.firstPicture != options.pictureEnd || words.size() == options.pictureEnd ||
      words.size() >= static_cast<size_t>(INT16_MAX))
    return;
  std::vector<const char*> list;
  for (const std::string& word : words) list.push_back(word.c_str());
  list.push_back("");  // the scanner reads the last word of a list only up to its first letter
  const int count = static_cast<int>(list.size());
  list.push_back(nullptr);
  Restartoptions();
  int letter = 0;
  while ((letter = Nextoption(count, list.data(), optionString)) != endOfOptions)
    if (letter == ':' || letter == 0 || std::strchr(optionString, letter) == nullptr) break;
  const size_t operand = static_cast<size_t>(wordIndex);
  Restartoptions();
  // An unknown option is the program's to report; the picture is looked for no further.
  if (letter != endOfOptions || operand < options.pictureEnd || operand >= words.size()) return;
  options.firstPicture = operand;
  options.pictureEnd = operand + 1;
}

}  // namespace

bool PreparePictureArgument(HostOptions& options, PictureArgument& kind, std::string& error) {
  kind = PictureArgument::none;
  FindPictureAfterDashes(options);
  if (options.pictureEnd == options.firstPicture) return true;
  if (options.pictureEnd - options.firstPicture > 1 || options.listedAlone) {
    if (!ListPictures(options, error)) return false;
    kind = PictureArgument::several;
    return true;
  }
  std::vector<std::string>& words = options.programArguments;
  const size_t operand = options.firstPicture;
  const std::string path = words[operand];
  options.pictureWord = path;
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
    options.pictureWord.clear();
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(operand));
    options.pictureEnd = operand;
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
  options.picturePath = path;
  kind = PictureArgument::file;
  return true;
}

}  // namespace host
