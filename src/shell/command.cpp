#include "shell/command.h"

#include <algorithm>
#include <cstring>

#include "frame/directory.h"
#include "frame/fatal.h"
#include "frame/options.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "shell/browser.h"
#include "shell/help.h"
#include "shell/screen.h"

char commandLine[commandLength + 1] = {};
char pictureName[pictureNameSize] = {};
int16_t editPosition = 0;
int16_t savedPosition = 0;

namespace {

constexpr int commandRow = 23;
constexpr int commandColumn = 11;  // screen column of position 0
constexpr int lastTypedPosition = typedLength - 1;

// Key codes: plain ones, and the second codes of extended keys.
constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEscape = 27;
constexpr int keyShiftTab = 15;
constexpr int keyF1 = 59;
constexpr int keyHome = 71;
constexpr int keyUp = 72;
constexpr int keyPageUp = 73;
constexpr int keyLeft = 75;
constexpr int keyRight = 77;
constexpr int keyEnd = 79;
constexpr int keyDown = 80;
constexpr int keyPageDown = 81;
constexpr int keyDelete = 83;

// The words of a command point into this copy of the line, in which every blank is an
// end-of-word mark, after one leading mark.
char wordBuffer[commandLength + 2];

// Room for every word the line can hold (words need a separator, and the scan stops at
// position 68), besides the program name and the end mark: no command is ever cut short.
constexpr int maxWords = (commandLength + 1) / 2 + 2;
char programName[] = "velmo.exe";
char* wordList[maxWords];

char pictureBuffer[pictureBufferSize];

void Putcursor() { pc::Gotoxy(commandColumn + editPosition, commandRow); }

// Shows position of the typed part; the end mark left by the program's arguments shows
// as a blank.
void Showposition(int position) {
  const char c = commandLine[position];
  pc::Gotoxy(commandColumn + position, commandRow);
  pc::Cprintf("%c", c == '\0' ? ' ' : c);
}

void Showpositions(int first, int last) {
  for (int position = first; position <= last; ++position) Showposition(position);
}

void Writecommandrow() {
  pc::Setcursortype(pc::noCursor);
  Setcolors(commandColors);
  Showpositions(0, lastTypedPosition);
  Putselectedname();
  Setcolors(commandColors);
  pc::Setcursortype(pc::normalCursor);
}

void Insertcharacter(char c) {
  if (editPosition >= typedLength) return;
  pc::Setcursortype(pc::noCursor);
  for (int position = lastTypedPosition - 1; position >= editPosition; --position) {
    commandLine[position + 1] = commandLine[position];
    Showposition(position + 1);
  }
  commandLine[editPosition] = c;
  Showposition(editPosition);
  if (editPosition < lastTypedPosition) ++editPosition;
  pc::Setcursortype(pc::normalCursor);
}

// Closes the gap at position by moving the rest of the typed part left.
void Removecharacter(int position) {
  pc::Setcursortype(pc::noCursor);
  for (int moved = position; moved < lastTypedPosition; ++moved) commandLine[moved] = commandLine[moved + 1];
  commandLine[lastTypedPosition] = ' ';
  Showpositions(position, lastTypedPosition);
  pc::Setcursortype(pc::normalCursor);
}

void Backspace() {
  if (editPosition == lastTypedPosition && commandLine[lastTypedPosition] != ' ') {
    commandLine[lastTypedPosition] = ' ';
    Showposition(lastTypedPosition);
  } else if (editPosition > 0) {
    --editPosition;
    Removecharacter(editPosition);
  }
}

void Endposition() {
  int last = lastTypedPosition;
  while (last >= 0 && commandLine[last] == ' ') --last;
  editPosition = static_cast<int16_t>(last < 0 ? 1 : last + 1);
}

void Moveby(int16_t step) {
  Drawfileentry(selectedIndex, false);
  Moveselection(step);
  Drawfileentry(selectedIndex, true);
  Setcolors(commandColors);
}

// An extended key; false when the shell has no use for it.
bool Extendedkey(int code) {
  const bool files = fileCount > 0;
  const bool notLast = files && selectedIndex < fileCount - 1;
  const bool notFirst = files && selectedIndex > 0;
  switch (code) {
    case keyDelete:
      if (editPosition < typedLength) Removecharacter(editPosition);
      return true;
    case keyLeft:
      if (editPosition > 0) --editPosition;
      return true;
    case keyRight:
      if (editPosition < lastTypedPosition) ++editPosition;
      return true;
    case keyHome:
      editPosition = 0;
      return true;
    case keyEnd:
      Endposition();
      return true;
    case keyShiftTab:
      if (files) Moveby(-filesPerColumn);
      return true;
    case keyDown:
      if (notLast) Moveby(1);
      return true;
    case keyUp:
      if (notFirst) Moveby(-1);
      return true;
    case keyPageDown:
      if (notLast) Moveby(filesPerPage);
      return true;
    case keyPageUp:
      if (notFirst) Moveby(-filesPerPage);
      return true;
    default:
      return false;
  }
}

// Splits the line into wordList; returns the number of entries before the end mark.
int Splitwords() {
  wordBuffer[0] = '\0';
  for (int position = 0; position <= commandLength; ++position) {
    wordBuffer[position + 1] = commandLine[position] == ' ' ? '\0' : commandLine[position];
  }
  int count = 0;
  wordList[count++] = programName;
  // A word may start at any position up to 68 (buffer index 69) and run on into 69.
  for (int index = 1; index <= commandLength - 1; ++index) {
    if (wordBuffer[index] != '\0' && wordBuffer[index - 1] == '\0') wordList[count++] = wordBuffer + index;
  }
  wordList[count] = nullptr;
  return count;
}

bool Contains(const char* word, char c) { return std::strchr(word, c) != nullptr; }

bool Isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void Directorycommand(char* word) {
  if (word[1] == ':') {
    if (!Isletter(word[0])) {
      Showmessage(" Invalid drive ");
      return;
    }
    const char letter = word[0] >= 'a' ? static_cast<char>(word[0] - 'a' + 'A') : word[0];
    pc::Setdisk(letter - 'A');
  }
  const size_t length = std::strlen(word);
  if (length > 2) {
    if (length > 3 && word[length - 1] == '\\') word[length - 1] = '\0';
    if (pc::Chdir(word) != 0) {
      Showmessage(" Invalid directory ");
      return;
    }
  }
  Readcurrentdirectory();
  listDirectory[0] = '\0';
  std::memset(commandLine, ' ', commandLength);
}

void Filecommand(const char* word) {
  if (!Contains(word, '.')) {
    Showmessage(" Invalid command format ");
    return;
  }
  // Only the first characters of the name are ever compared; the full word is opened.
  std::strncpy(pictureName, word, pictureNameSize - 1);
  pictureName[pictureNameSize - 1] = '\0';
  pictureFile = pc::Fopen(word, "rb");
  if (pictureFile == nullptr) {
    Showmessage(" No such file or directory ");
    return;
  }
  if (pc::Setvbuf(pictureFile, pictureBuffer, pc::fullyBuffered, sizeof pictureBuffer) != 0) {
    Fatalerror("insufficient memory for file buffer");
  }
  Showgif();
}

void Carryout() {
  const int count = Splitwords();
  if (Parseoptions(count, wordList) != 0) return;
  // An empty command (nothing typed, no file selected) has no operand and does nothing.
  if (wordIndex >= count) return;
  char* word = wordList[wordIndex];
  const bool fileSelected = selectedName[0] != ' ';
  const bool directory = wordIndex == 1 && !Contains(word, '.') &&
                         (Contains(word, ':') || Contains(word, '\\')) &&
                         (count == 2 || (count == 3 && fileSelected));
  if (directory) {
    Directorycommand(word);
  } else {
    Filecommand(word);
  }
}

}  // namespace

void Processcommand() {
  Carryout();
  pc::Textmode(3);
  pc::Textcolor(7);
  if (pictureFile != nullptr) {
    pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }
}

void Runshell() {
  // Taken before the first command, so that every picture sees the same far heap.
  Allocatefilelist();
  // Right after the last argument; arguments that run on past the typed part leave the
  // cursor where End puts it on a full typed part, since the cycle gives the positions
  // beyond it to the selected file.
  const int length = static_cast<int>(std::strlen(commandLine));
  savedPosition = static_cast<int16_t>(std::clamp(length - 1, 0, typedLength));
  if (length != 0) Processcommand();

  bool shellEnds = false;
  while (!shellEnds) {
    Drawshellscreen();
    Resetsettings();
    Scandirectory();
    Writecommandrow();
    editPosition = commandLine[0] == ' ' ? 0 : savedPosition;
    Putcursor();

    bool cycleEnds = false;
    while (!cycleEnds) {
      const int key = pc::Getch();
      if (key == 0) {
        const int code = pc::Getch();
        if (code == keyF1) {
          Showhelp();
          cycleEnds = true;
        } else if (!Extendedkey(code)) {
          Hightone();
        }
      } else if (key >= 32 && key <= 127) {
        Insertcharacter(static_cast<char>(key));
      } else if (key == keyBackspace) {
        Backspace();
      } else if (key == keyTab) {
        if (fileCount > 0) Moveby(filesPerColumn);
      } else if (key == keyEnter) {
        savedPosition = editPosition;
        Processcommand();
        cycleEnds = true;
      } else if (key == keyEscape) {
        pc::Textcolor(7);
        pc::Textbackground(0);
        pc::Clrscr();
        cycleEnds = true;
        shellEnds = true;
      } else {
        Hightone();
      }
      if (!cycleEnds) Putcursor();
    }
  }
}
