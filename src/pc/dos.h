// DOS over the host file system: drives are host directories (mount points), each with its
// own current directory; every host entry is seen through its 8.3 name (dos_directory.h).
// Also the environment, the directory search, buffered file reading and standard output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/dos_directory_cache.h"
#include "pc/dos_listed_files.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

class Dos {
 public:
  // Ctrl-Break is checked on keyboard during file reads.
  Dos(const MachineConfig& config, Keyboard& keyboard);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  int CurrentDrive() const { return current_->letter - 'A'; }
  int SelectDrive(int drive);  // returns the number of drive letters (LASTDRIVE)
  // The current directory of the current drive, e.g. "C:\GIFS".
  std::string CurrentDirectory() const;
  int ChangeDirectory(const char* path);
  const char* Environment(const char* name) const;

  int FindFirst(const char* pattern, Ffblk* block, int attributes);
  int FindNext(Ffblk* block);

  File* Open(const char* path, const char* mode);
  // The name (without drive or directory, in upper case) of the file last opened.
  const std::string& LastOpened() const { return lastOpened_; }
  // The host path of the file last opened.
  const std::string& LastOpenedHostPath() const { return lastOpenedHostPath_; }
  // Null when file is not one of the open files (so a stale pointer does no harm).
  File* Valid(File* file) const;
  int Close(File* file);

  // The program's standard output: the process's standard output unless captured.
  void Write(std::string_view text);
  void Flush();
  void CaptureOutput(std::string* sink) { capture_ = sink; }
  const std::string* CapturedOutput() const { return capture_; }

  // The host path a DOS path names, when it exists (for hosts and tests).
  std::optional<std::string> HostPath(const char* dosPath) const;

 private:
  struct Component {
    std::string hostName, dosName;
  };
  using Path = std::vector<Component>;
  struct Drive {
    char letter;
    std::string hostRoot;
    Path directory;
    std::shared_ptr<const DosListedFiles> listed;  // set: the root lists these files, and that is all
  };
  struct Search;

  static std::string HostPathOf(const Drive& drive, const Path& path);
  void StartIn(const std::string& hostWorkingDirectory);
  // Splits a DOS path into its drive, the directory it starts from and its components.
  bool Parse(std::string_view path, const Drive*& drive, Path& start, std::vector<std::string>& names) const;
  // Walks names from start; every one must be a directory.
  std::optional<Path> Walk(const Drive& drive, Path path, const std::vector<std::string>& names) const;
  // The directory part of a path resolved, and its last component as written.
  bool Locate(std::string_view path, const Drive*& drive, Path& directory, std::string& last) const;
  void EndSearch(Ffblk* block);

  std::vector<Drive> drives_;  // in letter order
  Drive* current_ = nullptr;
  std::vector<std::pair<std::string, std::string>> environment_;
  std::vector<std::unique_ptr<Search>> searches_;
  std::vector<std::unique_ptr<File>> files_;
  std::string* capture_ = nullptr;
  Keyboard& keyboard_;
  mutable DosDirectoryCache directories_;  // lookups change no DOS state
  std::string lastOpened_, lastOpenedHostPath_;
};

}  // namespace pc
