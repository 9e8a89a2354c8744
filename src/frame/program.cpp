#include "frame/program.h"

#include <cstring>
#include <string>

#include "colour/tables.h"
#include "frame/options.h"
#include "frame/settings.h"
#include "frame/version.h"
#include "pc/pc.h"
#include "shell/command.h"

int startDrive = 0;
char startDirectory[directoryLength] = {};
char currentDirectory[directoryLength] = {};
std::string startPath;

namespace {

constexpr const char* unknownModeMessage =
    "Unrecognized video mode in SET VELMO=mode\n"
    "Allowable values: ega, vga, vga16, vga256, vga256x, svga,\n"
    "aheada, aheadb, ativga, chipstech, everex, oaktech,\n"
    "paradise, trident, tseng, tseng4, video7";

// A format: the title goes in place of the %s.
constexpr const char* exitBanner =
    "\n"
    "%s  -  GIF picture viewer for PC colour displays\n"
    "Written by the Velmo developers; free to copy and share unchanged.\n"
    "\n"
    "Names of display adapters and chipsets appear in this program only to\n"
    "identify the hardware it can drive; they remain the marks of their\n"
    "respective owners, who have not endorsed this program.\n";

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

// Positions 0 .. 69 blank, the end mark after them, then the arguments each followed by
// one blank. The arguments go into the typed part only, so the selected file's positions
// are never overwritten; the first one that does not fit is left out whole, with the
// ones after it, since an argument cut short would change its meaning.
void Buildcommandline(int argumentCount, char** arguments) {
  std::memset(commandLine, ' ', commandLength);
  commandLine[commandLength] = '\0';
  size_t length = 0;
  for (int argument = 1; argument < argumentCount; ++argument) {
    const size_t size = std::strlen(arguments[argument]);
    if (length + size > static_cast<size_t>(typedLength)) break;
    std::memcpy(commandLine + length, arguments[argument], size);
    length += size;
    if (length < static_cast<size_t>(typedLength)) commandLine[length++] = ' ';
  }
  commandLine[length] = '\0';
}

}  // namespace

void Readcurrentdirectory() { Storedirectory(Systemdirectory(), currentDirectory); }

int Breakhandler() {
  pc::Textmode(3);
  pc::Textcolor(7);
  pc::Printf("control-Break hit.  Program aborting ...\n");
  return 0;
}

void Fatalerror(const char* message) {
  if (pictureFile != nullptr) {
    pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }
  pc::Textmode(3);
  pc::Textcolor(7);
  pc::Clrscr();
  pc::Printf("velmo: %s\n", message);
  pc::Exitprogram(-1);
}

int Velmomain(int argumentCount, char** arguments) {
  pc::Ctrlbrk(Breakhandler);

  startDrive = pc::Getdisk();
  startPath = Systemdirectory();
  Storedirectory(startPath, startDirectory);
  std::memcpy(currentDirectory, startDirectory, sizeof currentDirectory);

  if (Selectvideomode(pc::Getenv("VELMO")) != 0) Fatalerror(unknownModeMessage);

  Initcolortables();
  Buildcommandline(argumentCount, arguments);
  Runshell();

  pc::Setdisk(startDrive);
  pc::Chdir(startPath.c_str());
  pc::Printf(exitBanner, programTitle);
  return 0;
}
