/*
 * Holds the help texts as constant tables and delivers them in two ways. Showhelp pages through
 * all the screens on the console, reading a key after each, while Optionshelp joins every screen
 * but the first into one plain string. Both work from helpScreens, so an edit to a table reaches
 * the console and, beyond the first screen, the string as well. The texts are written as console
 * formats, which is why Optionshelp has to convert them.
 */
#include "shell/help.h"

#include "pc/pc.h"
#include "shell/screen.h"

namespace {

struct HelpText {
  // The console write gets no arguments besides this text, so a single percent sign would start a
  // conversion that has no value to print; each one must be doubled.
  const char* text;  // a format for the console write: "%%" shows as "%"
  // Colours apply to a whole piece, so a line with one emphasised word is split into several
  // entries, and only the last of them ends in a line break.
  bool emphasised;
};

struct HelpScreen {
  const HelpText* texts;
  int count;
  const char* prompt;
  // Both prompts end at screen column 79: the 29 characters of nextPrompt start at 51, the 23 of
  // the closing prompt at 57. A reworded prompt needs a new column.
  int promptColumn;
  int promptRow;
};

constexpr HelpText usageTexts[] = {
    {" usage: velmo [options] GIFfilename\r\n\r\n", false},
    {" Velmo without options will automatically scale and display any GIF picture\r\n", false},
    {" from 2 to 256 colors on an SVGA 640 x 480 x 256, VGA or EGA color display.\r\n\r\n", false},
    {" Options are provided for special effects and additional processing\r\n", false},
    {" Each option is a minus sign followed by a letter.  Some options\r\n", false},
    {" require a numeric parameter as shown in the following screens.\r\n", false},
    {" UNIX (tm) conventions are followed - case is significant!\r\n", false},
    {" Options may be mixed in any combination.\r\n\r\n", false},
    {" Example:   velmo -b150 -m -v vga256 picture.gif\r\n\r\n", false},
    {" Commands may also be entered and edited in the command line below.\r\n", false},
    {" If no filename is entered, the currently selected file is used.\r\n", false},
    {" To switch to a new file directory, simply enter the new directory name.\r\n", false},
};

// The emphasised word "float" serves as a key to the colours: the -a and -g lines are emphasised
// too, as the options that take such a value. This table fills 18 rows, the most of the four, and
// its prompt stands one row lower than the others.
constexpr HelpText parameterTexts[] = {
    {" Flags:  -h halftone  -i information -m monochrome  -n negative\r\n", false},
    {"         -s solarize  -Y false color -Z pseudocolor\r\n", false},
    {"\r\n", false},
    {" Parameters - require integer or ", false},
    {"float", true},
    {" value:\r\n", false},
    {"    -a  picture aspect ratio  (width / height) e.g. 1.333\r\n", true},
    {"    -b  brightness    expressed in %%  16 color   default 100%%\r\n", false},
    {"                                      256 color  default automatic\r\n", false},
    {"    -c  contrast      expressed in %%  16 color   default 100%%\r\n", false},
    {"                                      256 color  default automatic\r\n", false},
    {"    -g  gamma         default 1.0\r\n", true},
    {"    -o  ordered dither   1 - 256\r\n", false},
    {"    -p  posterize     no. of levels: 2, 3, or 4\r\n", false},
    {"    -r  random dither    1 - 256\r\n", false},
    {"    -x  x offset      x location in picture corresponding\r\n", false},
    {"                        to center of screen   -100 to +100\r\n", false},
    {"    -y  y offset      y location in picture corresponding\r\n", false},
    {"                        to center of screen   -100 to +100\r\n", false},
    {"    -z  scale factor  expressed in %%          default 100%%", false},
};

constexpr HelpText colourTexts[] = {
    {" Parameters cont:\r\n", false},
    {"\r\n", false},
    {"    -A  hue           TV tint control     -100 to +100\r\n", false},
    {"    -B  saturation    TV color control     default 100%%\r\n", false},
    {"    -C  red brightness      default 100%%\r\n", false},
    {"    -D  red contrast        default 100%%\r\n", false},
    {"    -E  green brightness       -F  green contrast\r\n", false},
    {"    -G  blue brightness        -H  blue contrast\r\n", false},
    {"    -I  yellow brightness      -J  yellow contrast\r\n", false},
    {"    -K  magenta brightness     -L  magenta contrast\r\n", false},
    {"    -M  cyan brightness        -N  cyan contrast\r\n", false},
    {"    -X  pixelation          no. of horizontal blocks", false},
};

constexpr HelpText videoTexts[] = {
    {" Video modes:\r\n", false},
    {"    ega     640 x 350 x 16\r\n", false},
    {"    vga     equiv. to vga16 for 16 color\r\n", false},
    {"                  and vga256 for 256 color\r\n", false},
    {"    vga16   640 x 480 x 16\r\n", false},
    {"    vga256  320 x 200 x 256\r\n", false},
    {"    vga256x 360 x 480 x 256  (most VGA compatible adapters)\r\n", false},
    {"    svga    640 x 480 x 256  (autodetect type)\r\n", false},
    {" Specific svga adapters:\r\n", false},
    {"    aheada, aheadb, ativga, chipstech, everex, oaktech,\r\n", false},
    {"    paradise, trident, tseng, tseng4, video7\r\n", false},
    {" Video mode can be set either by:\r\n", false},
    {"    DOS command ", false},
    {"SET VELMO=mode", true},
    {" or Velmo option ", false},
    {"-v mode\r\n", true},
    {" Velmo will autodetect video mode if not specified.\r\n", false},
    {" Supervga adapters must have at least 512K for svga mode.", false},
};

// The number of texts is deduced from the array itself, so lines can be added to a table without a
// count to keep in step.
template <int count>
constexpr HelpScreen Screen(const HelpText (&texts)[count], const char* prompt, int column, int row) {
  return {texts, count, prompt, column, row};
}

constexpr const char* nextPrompt = "Press any key for next screen";

// The order here is the paging order. The usage screen must stay first, because Optionshelp leaves
// out index 0, and the screen with the resume prompt last, because any key ends the help there.
constexpr HelpScreen helpScreens[] = {
    Screen(usageTexts, nextPrompt, 51, 21),
    Screen(parameterTexts, nextPrompt, 51, 22),
    Screen(colourTexts, nextPrompt, 51, 21),
    Screen(videoTexts, "Press any key to resume", 57, 21),
};
constexpr int screenCount = static_cast<int>(sizeof helpScreens / sizeof helpScreens[0]);

}  // namespace

std::string Optionshelp() {
  std::string text;
  for (int screen = 1; screen < screenCount; ++screen) {
    for (int index = 0; index < helpScreens[screen].count; ++index)
      for (const char* c = helpScreens[screen].texts[index].text; *c != '\0'; ++c) {
        // Drops carriage returns and the first of two percent signs: "100%%\r\n" becomes "100%\n".
        // Looking at c[1] stays within the text, since at the last character it is the end mark.
        if (*c == '\r' || (*c == '%' && c[1] == '%')) continue;
        text += *c;
      }
    // The last text of each of these tables has no line break, so without this the next screen's
    // heading would run on from it.
    if (!text.ends_with('\n')) text += '\n';
  }
  return text;
}

namespace {

constexpr int keyEscape = 27;
constexpr int keyF1 = 59;

void Drawhelpscreen(const HelpScreen& screen) {
  Placetext(helpArea, 0, 0);
  // Clears rows 3 to 22 only, which keeps the command line on row 23 in view. The full window is
  // set again before the prompt is placed, as its column and row count from the corner of the
  // screen.
  pc::Window(1, 3, 80, 22);
  pc::Clrscr();
  pc::Window(1, 1, 80, 25);
  Placetext(helpArea, 0, 1);
  for (int index = 0; index < screen.count; ++index) {
    const HelpText& text = screen.texts[index];
    Setcolors(text.emphasised ? emphasisColors : legendColors);
    // The texts are formats of their own: "%%" is how they write "%".
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    pc::Cprintf(text.text);
#pragma GCC diagnostic pop
  }
  pc::Gotoxy(screen.promptColumn, screen.promptRow);
  Setcolors(keyColors);
  pc::Cprintf("%s", screen.prompt);
  Setcolors(legendColors);
}

}  // namespace

void Showhelp() {
  int screen = 0;
  while (screen < screenCount) {
    Drawhelpscreen(helpScreens[screen]);
    const int key = pc::Getch();
    // An extended key arrives as 0 and then its code, and both must be read or the code would
    // count as the next key press. Plain keys get -1, so a typed semicolon, also 59, is not taken
    // for F1.
    const int code = key == 0 ? pc::Getch() : -1;
    // Tested before the other keys, so on the last screen F1 ends the help as well instead of
    // going back to the first.
    if (screen == screenCount - 1) return;
    if (key == keyEscape) return;
    screen = code == keyF1 ? 0 : screen + 1;
  }
}
