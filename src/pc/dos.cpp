/*
 * Resolves DOS paths against mounted host directories or fixed lists of files, and runs the
 * directory searches and file opens built on them. A path goes through Parse, which picks the
 * drive and starting directory, then Walk, which follows one component at a time through the
 * cached directory views; Locate joins the two but leaves the last component unresolved, so that
 * it may be a wildcard. Searches and open files are owned here, and callers hold bare pointers
 * that are looked up in those lists before use. current_ points into drives_, so that vector must
 * not grow, shrink or be reordered once the constructor has chosen a drive.
 */
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos_directory.h"
#include "pc/dos_file.h"

namespace pc {
namespace {

constexpr int defaultLastDrive = 5;  // LASTDRIVE=E, what DOS reports without a CONFIG.SYS line

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Mount roots and the working directory both pass through here, so StartIn can compare them as
// plain text even when one was given through a symbolic link. A path that cannot be resolved is
// kept as given. realpath allocates the result, hence the free.
std::string CanonicalHostPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The loop ends because start becomes size
// + 1 after the final part.
std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

// The results of one search, collected in full by FindFirst, with next as the index of the one to
// hand out. Each is held by unique_ptr, so its address, which the caller's block carries as a
// handle, stays the same when searches_ grows.
struct Dos::Search {
  struct Found {
    std::string name;
    int32_t size;
    uint8_t attribute;
  };
  std::vector<Found> found;
  size_t next = 0;
};

Dos::Dos(const MachineConfig& config, Keyboard& keyboard) : environment_(config.environment), keyboard_(keyboard) {
  for (const Mount& mount : config.mounts) {
    char letter = UpperLetter(mount.letter);
    if (letter < 'A' || letter > 'Z') continue;
    // A later mount of the same letter replaces the earlier one, and a listed drive below replaces
    // a mount, so each letter occurs at most once.
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
    drives_.push_back({letter, CanonicalHostPath(mount.hostPath), {}, nullptr});
  }
  for (const ListedDrive& listed : config.listedDrives) {
    char letter = UpperLetter(listed.letter);
    if (letter < 'A' || letter > 'Z') continue;
    std::erase_if(drives_, [letter](const Drive& drive) { return drive.letter == letter; });
    drives_.push_back({letter, {}, {}, std::make_shared<const DosListedFiles>(listed.hostFiles)});
  }
  // With no usable drive configured, C: covers the whole host file system; the code below relies
  // on drives_ not being empty.
  if (drives_.empty()) drives_.push_back({'C', "/", {}, nullptr});
  std::sort(drives_.begin(), drives_.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  // The choice goes from weakest to strongest: the lowest letter, then C:, then the drive holding
  // the working directory, and last the configured start drive if it exists. It must follow the
  // sort, which moves the drives the pointer refers to.
  current_ = &drives_.front();
  for (Drive& drive : drives_)
    if (drive.letter == 'C') current_ = &drive;

  std::string workingDirectory = config.hostWorkingDirectory;
  if (workingDirectory.empty()) {
    char* cwd = getcwd(nullptr, 0);
    if (cwd != nullptr) workingDirectory = cwd;
    std::free(cwd);
  }
  if (!workingDirectory.empty()) StartIn(CanonicalHostPath(workingDirectory));
  for (Drive& drive : drives_)
    if (drive.letter == UpperLetter(config.startDrive)) current_ = &drive;
}

// Defined here rather than in the header because destroying searches_ needs the complete Search
// type.
Dos::~Dos() = default;

void Dos::StartIn(const std::string& hostWorkingDirectory) {
  Drive* best = nullptr;
  std::string_view rest;
  for (Drive& drive : drives_) {
    if (drive.listed) continue;  // it holds no host directory
    const std::string& root = drive.hostRoot;
    // The character after the root must be a slash: with root "/pics", "/pics/new" is inside but
    // "/pics2" is not. The root "/" already ends in its slash and so is tested apart.
    bool inside = hostWorkingDirectory == root || root == "/" ||
                  (hostWorkingDirectory.starts_with(root) && hostWorkingDirectory[root.size()] == '/');
    // Of nested mounts the longest root wins: for "/home/pics/new", a mount of "/home/pics" beats
    // one of "/home" and leaves "/new" to walk.
    if (inside && (best == nullptr || root.size() > best->hostRoot.size())) {
      best = &drive;
      rest = std::string_view(hostWorkingDirectory).substr(std::min(root.size(), hostWorkingDirectory.size()));
    }
  }
  if (best == nullptr) return;
  current_ = best;
  // As deep as DOS can follow: a component it cannot list or name ends the walk.
  for (const std::string& hostName : SplitHostPath(rest)) {
    std::optional<DosEntry> entry = directories_.View(HostPathOf(*best, best->directory))->FindHost(hostName);
    if (!entry || entry->kind != DosEntry::Kind::directory) break;
    best->directory.push_back({entry->hostName, entry->dosName});
  }
}

std::string Dos::HostPathOf(const Drive& drive, const Path& path) {
  std::string result = drive.hostRoot;
  for (const Component& component : path) {
    // The separator is added only where missing, so root "/" with "pics" gives "/pics", not
    // "//pics".
    if (result.empty() || result.back() != '/') result += '/';
    result += component.hostName;
  }
  return result;
}

int Dos::SelectDrive(int drive) {
  for (Drive& candidate : drives_)
    if (candidate.letter - 'A' == drive) current_ = &candidate;
  // drives_ is sorted, so its back has the highest letter: C: alone gives max(5, 3) = 5, while a
  // drive G: gives 7. An unknown drive number leaves the current drive as it was, and the count is
  // returned all the same.
  return std::max(defaultLastDrive, drives_.back().letter - 'A' + 1);
}

std::string Dos::CurrentDirectory() const {
  std::string result = {current_->letter, ':', '\\'};
  for (size_t i = 0; i < current_->directory.size(); ++i) {
    if (i > 0) result += '\\';
    result += current_->directory[i].dosName;
  }
  return result;
}

// Fails only for a drive letter that does not exist. "C:\GIFS\A.GIF" starts at the root with names
// "GIFS" and "A.GIF"; "C:A.GIF" starts in the current directory of C:, whichever drive is current.
// Both slashes separate, and empty names vanish, so a doubled or trailing separator has no effect.
bool Dos::Parse(std::string_view path, const Drive*& drive, Path& start, std::vector<std::string>& names) const {
  drive = current_;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = UpperLetter(path[0]);
    auto found = std::find_if(drives_.begin(), drives_.end(),
                              [letter](const Drive& candidate) { return candidate.letter == letter; });
    if (found == drives_.end()) return false;
    drive = &*found;
    path.remove_prefix(2);
  }
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  start = absolute ? Path() : drive->directory;
  names.clear();
  std::string name;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return true;
}

std::optional<Dos::Path> Dos::Walk(const Drive& drive, Path path, const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      // ".." at the root stays at the root, so a path cannot climb above the drive's host
      // directory by it.
      if (!path.empty()) path.pop_back();
      continue;
    }
    if (drive.listed) return std::nullopt;  // the listed files are all there is
    std::optional<DosEntry> entry = directories_.View(HostPathOf(drive, path))->Find(name);
    if (!entry || entry->kind != DosEntry::Kind::directory) return std::nullopt;
    path.push_back({entry->hostName, entry->dosName});
  }
  return path;
}

bool Dos::Locate(std::string_view path, const Drive*& drive, Path& directory, std::string& last) const {
  std::vector<std::string> names;
  Path start;
  if (!Parse(path, drive, start, names)) return false;
  last.clear();
  // last stays empty when the path names a directory by itself, as "C:\", "C:" or one ending in
  // ".." do. A trailing backslash does not count: "C:\GIFS\" still gives "GIFS" as last.
  if (!names.empty() && names.back() != "." && names.back() != "..") {
    last = std::move(names.back());
    names.pop_back();
  }
  std::optional<Path> walked = Walk(*drive, std::move(start), names);
  if (!walked) return false;
  directory = std::move(*walked);
  return true;
}

int Dos::ChangeDirectory(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  const Drive* drive = nullptr;
  Path start;
  std::vector<std::string> names;
  if (!Parse(path, drive, start, names)) return -1;
  std::optional<Path> walked = Walk(*drive, std::move(start), names);
  // The host must also allow entering the directory; a listed drive has no host directory to ask
  // about. On failure the old directory remains.
  if (!walked || (!drive->listed && access(HostPathOf(*drive, *walked).c_str(), X_OK) != 0)) return -1;
  // Parse hands out a const pointer into drives_, so its index is used to reach the writable
  // element. Only that drive's directory changes; the current drive does not, even when the path
  // names another.
  drives_[static_cast<size_t>(drive - drives_.data())].directory = std::move(*walked);
  return 0;
}

const char* Dos::Environment(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& [key, value] : environment_)
    if (key == name) return value.c_str();
  return nullptr;
}

int Dos::FindFirst(const char* pattern, Ffblk* block, int attributes) {
  if (block == nullptr) return -1;
  // Reusing a block drops its previous search first, which would otherwise stay in searches_ with
  // no block referring to it.
  EndSearch(block);
  const Drive* drive = nullptr;
  Path directory;
  std::string last;
  if (pattern == nullptr || !Locate(pattern, drive, directory, last) || last.empty()) return -1;
  // A search for the volume label alone finds nothing: the drives have no label.
  if (attributes == attributeLabel) return -1;

  // Directories, hidden and system entries are found only when the mask asks for them.
  const uint8_t special = attributeDirectory | attributeHidden | attributeSystem;
  auto search = std::make_unique<Search>();
  const std::vector<DosEntry> entries = drive->listed ? drive->listed->Matching(last)
                                                      : directories_.View(HostPathOf(*drive, directory))->Matching(last);
  for (const DosEntry& entry : entries) {
    if (entry.kind == DosEntry::Kind::other) continue;
    // An entry is left out if it has a special bit that the mask lacks: a hidden directory needs
    // both bits in attributes. Read-only and archive bits are not in special, so they exclude
    // nothing, and plain files are found whatever the mask.
    if ((entry.attribute & special & ~attributes) == 0) search->found.push_back({entry.dosName, entry.size, entry.attribute});
  }
  if (search->found.empty()) return -1;
  block->search = search.get();
  searches_.push_back(std::move(search));
  return FindNext(block);
}

int Dos::FindNext(Ffblk* block) {
  if (block == nullptr) return -1;
  // The handle is only compared with the live searches, not followed, so a block whose search has
  // ended gets -1.
  auto live = std::find_if(searches_.begin(), searches_.end(),
                           [block](const auto& search) { return search.get() == block->search; });
  if (live == searches_.end()) {
    block->search = nullptr;
    return -1;
  }
  Search& search = **live;
  if (search.next == search.found.size()) {
    EndSearch(block);
    return -1;
  }
  const Search::Found& found = search.found[search.next++];
  std::memset(block->name, 0, sizeof block->name);
  // At most size - 1 bytes are copied over the zeroed field, which keeps the name terminated.
  std::memcpy(block->name, found.name.data(), std::min(found.name.size(), sizeof block->name - 1));
  block->size = found.size;
  block->attribute = found.attribute;
  return 0;
}

void Dos::EndSearch(Ffblk* block) {
  std::erase_if(searches_, [block](const auto& search) { return search.get() == block->search; });
  block->search = nullptr;
}

File* Dos::Open(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr || std::strcmp(mode, "rb") != 0) return nullptr;
  std::optional<std::string> hostPath = HostPath(path);
  if (!hostPath) return nullptr;
  // Non-blocking and checked before any read: a FIFO or a device under a picture's name
  // must neither hang nor be read.
  int fd = open(hostPath->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  // The descriptor is now known to be a regular file, so ordinary blocking reads are restored.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  files_.push_back(std::make_unique<File>(fd, keyboard_));
  // Without any separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // path. The colon counts too, so "d:a.gif" is remembered as "A.GIF". These names change only
  // after a successful open.
  const std::string_view name = std::string_view(path).substr(std::string_view(path).find_last_of(":\\/") + 1);
  lastOpenedHostPath_ = *hostPath;
  lastOpened_.clear();
  for (char c : name) lastOpened_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return files_.back().get();
}

File* Dos::Valid(File* file) const {
  for (const auto& open : files_)
    if (open.get() == file) return file;
  return nullptr;
}

// Erasing the entry destroys the File, so the caller's pointer is dead afterwards; a second Close
// finds no match and returns -1.
int Dos::Close(File* file) {
  auto found = std::find_if(files_.begin(), files_.end(), [file](const auto& open) { return open.get() == file; });
  if (found == files_.end()) return -1;
  files_.erase(found);
  return 0;
}

void Dos::Write(std::string_view text) {
  if (capture_ != nullptr)
    capture_->append(text);
  else
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Dos::Flush() {
  if (capture_ == nullptr) std::fflush(stdout);
}

std::optional<std::string> Dos::HostPath(const char* dosPath) const {
  if (dosPath == nullptr) return std::nullopt;
  const Drive* drive = nullptr;
  Path directory;
  std::string last;
  if (!Locate(dosPath, drive, directory, last)) return std::nullopt;
  // A listed drive has no host directory to return, so its root alone gives nothing.
  if (drive->listed) return last.empty() ? std::nullopt : drive->listed->HostFile(last);
  std::string hostDirectory = HostPathOf(*drive, directory);
  if (last.empty()) return hostDirectory;
  std::optional<DosEntry> entry = directories_.View(hostDirectory)->Find(last);
  if (!entry) return std::nullopt;
  if (hostDirectory.back() != '/') hostDirectory += '/';
  return hostDirectory + entry->hostName;
}

}  // namespace pc
