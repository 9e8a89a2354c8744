/*
 * Paints the shell's fixed text frame and runs its message row. Each area pairs a 1-based origin
 * with default colours; Placetext loads both into the console, and the prints that follow rely on
 * that current cursor and colour state. Showmessage draws the frame first when screenDrawn is
 * still 0.
 */
#include "shell/screen.h"

#include "frame/directory.h"
#include "frame/version.h"
#include "pc/pc.h"
#include "shell/command.h"

const ScreenArea titleArea = {1, 1, 7, 0};
const ScreenArea directoryArea = {1, 2, 1, 15};
const ScreenArea helpArea = {1, 3, 7, 0};
const ScreenArea commandArea = {1, 23, 5, 15};
const ScreenArea messageArea = {1, 24, 1, 15};
const ScreenArea legendArea = {1, 25, 7, 0};

const ColorPair listColors = {1, 15};
const ColorPair selectColors = {4, 15};
const ColorPair messageColors = {4, 14};
const ColorPair keyColors = {7, 4};
const ColorPair legendColors = {7, 0};
const ColorPair emphasisColors = {7, 1};
const ColorPair commandColors = {0, 15};

int16_t screenDrawn = 0;

namespace {

constexpr int screenColumns = 80;
// " Directory: " takes 12 columns; the directory is cut at column 80 rather than wrapping.
constexpr int directoryColumns = screenColumns - 12;

struct LegendEntry {
  const char* key;
  const char* description;
};

// Code page 437: 18h 19h up and down arrows, 1Bh 1Ah left and right arrows,
// 11h C4h D9h an Enter arrow.
constexpr LegendEntry legend[] = {
    {" F1 ", "Help  "},
    {"ESC ", "Exit  "},
    {"\x18\x19 Tab ", "Select file  "},
    {"\x1B\x1A Bksp Del ", "Edit cmd  "},
    {"\x11\xC4\xD9 ", "Process cmd"},
};

// Blocks for the whole duration; the tone would go on sounding without the final Nosound.
void Sound(unsigned frequencyHz, unsigned durationMs) {
  pc::Sound(frequencyHz);
  pc::Delay(durationMs);
  pc::Nosound();
}

}  // namespace

// Offsets count from zero: titleArea with offset 35 puts the cursor at column 36.
void Placetext(const ScreenArea& area, int columnOffset, int rowOffset) {
  pc::Gotoxy(area.column + columnOffset, area.row + rowOffset);
  pc::Textbackground(area.background);
  pc::Textcolor(area.foreground);
}

void Setcolors(const ColorPair& pair) {
  pc::Textbackground(pair.background);
  pc::Textcolor(pair.foreground);
}

void Hightone() { Sound(2000, 30); }

void Lowtone() { Sound(220, 50); }

void Drawshellscreen() {
  pc::Setcursortype(pc::noCursor);
  screenDrawn = 1;

  pc::Textmode(3);
  // Clrscr fills the screen with the current background, so the colours must be set before it.
  Setcolors(listColors);
  pc::Clrscr();

  Placetext(titleArea, 0, 0);
  pc::Clreol();
  Placetext(titleArea, 35, 0);
  pc::Cprintf("%s", programTitle);

  Placetext(directoryArea, 0, 0);
  pc::Cprintf(" Directory: %.*s", directoryColumns, currentDirectory);

  Placetext(commandArea, 0, 0);
  pc::Cprintf(" Command: ");
  Setcolors(commandColors);
  pc::Cprintf("%s", commandLine);

  Placetext(legendArea, 0, 0);
  pc::Clreol();
  for (const LegendEntry& entry : legend) {
    Setcolors(keyColors);
    pc::Cprintf("%s", entry.key);
    Setcolors(legendColors);
    pc::Cprintf("%s", entry.description);
  }

  pc::Setcursortype(pc::normalCursor);
}

void Showmessage(const char* text) {
  Lowtone();
  // Taken before Drawshellscreen can move the cursor, so that the caller's position is what gets
  // restored at the end.
  const int column = pc::Wherex();
  const int row = pc::Wherey();
  if (screenDrawn == 0) Drawshellscreen();

  pc::Setcursortype(pc::noCursor);
  Placetext(messageArea, 0, 0);
  Setcolors(messageColors);
  pc::Cprintf("%s", text);

  // Arrow and function keys arrive as 0 followed by a scan code; left unread, that code would pass
  // for the next keystroke.
  if (pc::Getch() == 0) pc::Getch();

  // Placetext also brings back the area's own background, so the 80 padded blanks erase the
  // message's colour along with its text.
  Placetext(messageArea, 0, 0);
  pc::Cprintf("%*s", screenColumns, "");
  pc::Gotoxy(column, row);
  pc::Setcursortype(pc::normalCursor);
}
