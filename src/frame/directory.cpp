#include "frame/directory.h"

#include <cstring>

#include "pc/pc.h"

int startDrive = 0;
char startDirectory[directoryLength] = {};
char currentDirectory[directoryLength] = {};
std::string startPath;

namespace {

// The longest current directory the system may report.
constexpr int hostPathLength = 4096;

// The current directory with its drive; when the system cannot report it, the drive
// and "\..." stand for it.
std::string Systemdirectory() {
  std::string path(hostPathLength, '\0');
  if (!pc::Getcwd(path.data(), hostPathLength)) {
    return std::string(1, static_cast<char>('A' + pc::Getdisk())) + ":\\...";
  }
  path.resize(std::strlen(path.c_str()));
  return path;
}

// path as it fits in a directory buffer: whole when it fits, otherwise the drive, "\..."
// and as many trailing components as fit.
void Storedirectory(const std::string& path, char* buffer) {
  if (path.size() < static_cast<size_t>(directoryLength)) {
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return;
  }
  const std::string marker = path.substr(0, 2) + "\\...";
  const size_t room = static_cast<size_t>(directoryLength) - 1 - marker.size();
  size_t tail = path.find('\\', path.size() - room);
  if (tail == std::string::npos) tail = path.size() - room;
  const std::string shortened = marker + path.substr(tail);
  std::memcpy(buffer, shortened.c_str(), shortened.size() + 1);
}

}  // namespace

void Rememberstartdirectory() {
  startDrive = pc::Getdisk();
  startPath = Systemdirectory();
  Storedirectory(startPath, startDirectory);
  std::memcpy(currentDirectory, startDirectory, sizeof currentDirectory);
}

void Returntostartdirectory() {
  pc::Setdisk(startDrive);
  pc::Chdir(startPath.c_str());
}

void Readcurrentdirectory() { Storedirectory(Systemdirectory(), currentDirectory); }
