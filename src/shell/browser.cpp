/*
 * Keeps a sorted list of the current directory's GIF files and draws it in pages. Scandirectory
 * reads the disk again only when listDirectory differs from currentDirectory, then draws. Drawing
 * an entry highlighted also publishes it: the name goes into selectedName and from there into
 * commandLine, where a command picks it up like a typed word. The command line editor shares these
 * globals, so a change of selectedIndex must be followed by a highlighted draw.
 */
#include "shell/browser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/fatal.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "shell/screen.h"

FileEntry* fileList = nullptr;
int16_t fileCount = 0;
int16_t selectedIndex = 0;
char selectedName[13] = "            ";
char listDirectory[directoryLength] = {};

namespace {

constexpr int16_t listColumns = 4;
constexpr int entryColumns = 20;
constexpr int screenColumns = 80;
constexpr int nameLength = 12;

int16_t Pageof(int16_t index) { return static_cast<int16_t>(index / filesPerPage); }

void Readdirectory() {
  Allocatefilelist();
  fileCount = 0;
  pc::Ffblk block;
  // The search runs to its end, past the files that find no room, so that the
  // platform can release its state.
  for (int found = pc::Findfirst("*.GIF", &block, pc::attributeNormal); found == 0;
       found = pc::Findnext(&block)) {
    if (fileCount == maxFiles) continue;
    FileEntry& entry = fileList[fileCount++];
    std::memcpy(entry.name, block.name, sizeof block.name);
    entry.name[sizeof entry.name - 1] = '\0';
    entry.size = block.size;
  }
  // strcmp compares as unsigned characters, byte by byte.
  std::sort(fileList, fileList + fileCount,
            [](const FileEntry& a, const FileEntry& b) { return std::strcmp(a.name, b.name) < 0; });
  selectedIndex = 0;
}

// Pads or cuts name to exactly 12 characters, the width Putselectedname copies. An empty name
// gives 12 blanks, and a blank first character tells Carryout that no file is selected.
void Setselectedname(const char* name) {
  std::snprintf(selectedName, sizeof selectedName, "%-12.12s", name);
}

}  // namespace

void Allocatefilelist() {
  if (fileList != nullptr) return;
  fileList = static_cast<FileEntry*>(pc::Farmalloc(maxFiles * sizeof(FileEntry)));
  if (fileList == nullptr) Fatalerror("insufficient memory for file list");
}

void Putselectedname() {
  Setcolors(selectColors);
  pc::Gotoxy(68, 23);
  pc::Cprintf(" %s", selectedName);
  // Typed text may fill positions 0 to 56 and the name starts at 58; without this blank the two
  // could be read as one word.
  commandLine[typedLength] = ' ';
  std::memcpy(commandLine + selectedNamePosition, selectedName, nameLength);
}

void Scandirectory() {
  if (std::strcmp(listDirectory, currentDirectory) != 0) {
    std::memcpy(listDirectory, currentDirectory, sizeof listDirectory);
    Readdirectory();
  }
  Drawfilelist();
}

void Drawfilelist() {
  pc::Window(1, 4, screenColumns, 21);
  Setcolors(listColors);
  pc::Clrscr();
  pc::Window(1, 1, screenColumns, 25);

  if (fileCount == 0) {
    Placetext(directoryArea, 0, 2);
    pc::Cprintf(" No GIF files in directory ");
    Setselectedname("");
    return;
  }

  const int16_t page = Pageof(selectedIndex);
  const int16_t first = static_cast<int16_t>(page * filesPerPage);
  const int16_t last = std::min<int16_t>(static_cast<int16_t>(first + filesPerPage), fileCount);
  for (int16_t index = first; index < last; ++index) Drawfileentry(index, false);
  Drawfileentry(selectedIndex, true);

  // The last index is used, not the count: 72 files give 71 / 72 = 0 and no markers, 73 files give
  // page 1.
  const int16_t lastPage = Pageof(static_cast<int16_t>(fileCount - 1));
  if (lastPage > 0) {
    Placetext(directoryArea, 55, 20);
    pc::Cprintf("%12s", "");
    Setcolors(keyColors);
    if (page != 0) {
      pc::Gotoxy(56, 22);
      pc::Cprintf(" PgUp ");
    }
    if (page != lastPage) {
      pc::Gotoxy(62, 22);
      pc::Cprintf(" PgDn ");
    }
  }
}

// Only the page is checked here, so index must be below fileCount and the list must not be empty;
// the callers see to both.
void Drawfileentry(int16_t index, bool highlighted) {
  if (Pageof(index) != Pageof(selectedIndex)) return;
  pc::Setcursortype(pc::noCursor);
  // Index 80 gives 80 / 18 = 4, modulo 4 column 0, and row 80 % 18 + 2 = 10.
  const int listColumn = (index / filesPerColumn) % listColumns;
  Placetext(directoryArea, entryColumns * listColumn, index % filesPerColumn + 2);

  const FileEntry& entry = fileList[index];
  // A size of more than seven digits widens the entry; it is cut at the screen's edge
  // instead of wrapping onto the next row.
  char text[48];
  std::snprintf(text, sizeof text, " %-*s%*ld", nameLength, entry.name, 7, static_cast<long>(entry.size));
  const int room = screenColumns - entryColumns * listColumn;
  if (highlighted) {
    Setselectedname(entry.name);
    Setcolors(selectColors);
    pc::Cprintf("%.*s", room, text);
    Putselectedname();
  } else {
    pc::Cprintf("%.*s", room, text);
  }
  pc::Setcursortype(pc::normalCursor);
}

void Moveselection(int16_t step) {
  const int16_t old = selectedIndex;
  // With 100 files, a step of 72 from index 90 asks for 162 and gets 99. That is still page 1, so
  // nothing is drawn here and the caller redraws the old and the new entry.
  const int moved = std::clamp(old + step, 0, std::max(fileCount - 1, 0));
  selectedIndex = static_cast<int16_t>(moved);
  if (Pageof(selectedIndex) != Pageof(old)) Drawfilelist();
}
