#include "frame/program.h"

#include <cstring>

#include "colour/tables.h"
#include "frame/directory.h"
#include "frame/fatal.h"
#include "frame/options.h"
#include "frame/settings.h"
#include "frame/version.h"
#include "pc/pc.h"
#include "shell/command.h"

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

// Positions 0 .. 69 blank, the end mark after them, then the arguments each followed by
// one blank, over the typed part and the selected file's positions alike: the first
// command is carried out before a file is selected. The first argument that does not
// fit is left out whole, with the ones after it, since an argument cut short would
// change its meaning.
void Buildcommandline(int argumentCount, char** arguments) {
  std::memset(commandLine, ' ', commandLength);
  commandLine[commandLength] = '\0';
  size_t length = 0;
  for (int argument = 1; argument < argumentCount; ++argument) {
    const size_t size = std::strlen(arguments[argument]);
    if (length + size > static_cast<size_t>(commandLength)) break;
    std::memcpy(commandLine + length, arguments[argument], size);
    length += size;
    if (length < static_cast<size_t>(commandLength)) commandLine[length++] = ' ';
  }
  commandLine[length] = '\0';
}

}  // namespace

int Breakhandler() {
  pc::Textmode(3);
  pc::Textcolor(7);
  pc::Printf("control-Break hit.  Program aborting ...\n");
  return 0;
}

int Velmomain(int argumentCount, char** arguments) {
  pc::Ctrlbrk(Breakhandler);

  Rememberstartdirectory();

  if (Selectvideomode(pc::Getenv("VELMO")) != 0) Fatalerror(unknownModeMessage);

  Initcolortables();
  Buildcommandline(argumentCount, arguments);
  Runshell();

  Returntostartdirectory();
  pc::Printf(exitBanner, programTitle);
  return 0;
}
