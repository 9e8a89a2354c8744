// The four help screens as the user must see them, row by row ("%" shown once).
#pragma once

#include <vector>

namespace shell_test {

// The text starts in column 1 and carries its own leading blanks; what is left of the 80 columns
// stays blank.
struct ExpectedRow {
  int row;
  const char* text;
};

// Both ends belong to the span: {7, 34, 38} is the five letters of float. The help test also
// requires the cells just outside to be plain, so two spans that touch must be written as one.
struct Emphasis {
  int row, first, last;  // columns
};

struct ExpectedScreen {
  std::vector<ExpectedRow> rows;  // rows 3 .. 22 not listed are blank
  const char* prompt;
  // Counted from 1. Both prompt texts end in column 79: 29 characters from column 51, or 23 from
  // column 57.
  int promptColumn, promptRow;
  std::vector<Emphasis> emphasised;
};

// A gap in the row numbers is a blank line on the screen, as rows 5, 8, 14 and 16 are here.
inline const ExpectedScreen usage = {
    {
        {4, " usage: velmo [options] GIFfilename"},
        {6, " Velmo without options will automatically scale and display any GIF picture"},
        {7, " from 2 to 256 colors on an SVGA 640 x 480 x 256, VGA or EGA color display."},
        {9, " Options are provided for special effects and additional processing"},
        {10, " Each option is a minus sign followed by a letter.  Some options"},
        {11, " require a numeric parameter as shown in the following screens."},
        {12, " UNIX (tm) conventions are followed - case is significant!"},
        {13, " Options may be mixed in any combination."},
        {15, " Example:   velmo -b150 -m -v vga256 picture.gif"},
        {17, " Commands may also be entered and edited in the command line below."},
        {18, " If no filename is entered, the currently selected file is used."},
        {19, " To switch to a new file directory, simply enter the new directory name."},
    },
    "Press any key for next screen", 51, 21, {}};

// The text reaches row 21, so the prompt sits on row 22, one lower than on the other screens.
// Emphasised are the word float and the whole rows of -a and -g, whose sample values have a
// decimal point.
inline const ExpectedScreen parameters = {
    {
        {4, " Flags:  -h halftone  -i information -m monochrome  -n negative"},
        {5, "         -s solarize  -Y false color -Z pseudocolor"},
        {7, " Parameters - require integer or float value:"},
        {8, "    -a  picture aspect ratio  (width / height) e.g. 1.333"},
        {9, "    -b  brightness    expressed in %  16 color   default 100%"},
        {10, "                                      256 color  default automatic"},
        {11, "    -c  contrast      expressed in %  16 color   default 100%"},
        {12, "                                      256 color  default automatic"},
        {13, "    -g  gamma         default 1.0"},
        {14, "    -o  ordered dither   1 - 256"},
        {15, "    -p  posterize     no. of levels: 2, 3, or 4"},
        {16, "    -r  random dither    1 - 256"},
        {17, "    -x  x offset      x location in picture corresponding"},
        {18, "                        to center of screen   -100 to +100"},
        {19, "    -y  y offset      y location in picture corresponding"},
        {20, "                        to center of screen   -100 to +100"},
        {21, "    -z  scale factor  expressed in %          default 100%"},
    },
    "Press any key for next screen", 51, 22, {{7, 34, 38}, {8, 1, 57}, {13, 1, 33}}};

// Some letters differ from the previous screen's only in case, such as -A hue against -a aspect
// ratio and -X pixelation against -x offset, so the case must be kept when the text is edited.
inline const ExpectedScreen colours = {
    {
        {4, " Parameters cont:"},
        {6, "    -A  hue           TV tint control     -100 to +100"},
        {7, "    -B  saturation    TV color control     default 100%"},
        {8, "    -C  red brightness      default 100%"},
        {9, "    -D  red contrast        default 100%"},
        {10, "    -E  green brightness       -F  green contrast"},
        {11, "    -G  blue brightness        -H  blue contrast"},
        {12, "    -I  yellow brightness      -J  yellow contrast"},
        {13, "    -K  magenta brightness     -L  magenta contrast"},
        {14, "    -M  cyan brightness        -N  cyan contrast"},
        {15, "    -X  pixelation          no. of horizontal blocks"},
    },
    "Press any key for next screen", 51, 21, {}};

// Rows 13 and 14 may hold nothing but chipset names parted by commas, because the help test splits
// them into words and compares them with the chipset table. The spans on row 16 cover SET
// VELMO=mode and -v mode, the parts the user types.
inline const ExpectedScreen videoModes = {
    {
        {4, " Video modes:"},
        {5, "    ega     640 x 350 x 16"},
        {6, "    vga     equiv. to vga16 for 16 color"},
        {7, "                  and vga256 for 256 color"},
        {8, "    vga16   640 x 480 x 16"},
        {9, "    vga256  320 x 200 x 256"},
        {10, "    vga256x 360 x 480 x 256  (most VGA compatible adapters)"},
        {11, "    svga    640 x 480 x 256  (autodetect type)"},
        {12, " Specific svga adapters:"},
        {13, "    aheada, aheadb, ativga, chipstech, everex, oaktech,"},
        {14, "    paradise, trident, tseng, tseng4, video7"},
        {15, " Video mode can be set either by:"},
        {16, "    DOS command SET VELMO=mode or Velmo option -v mode"},
        {17, " Velmo will autodetect video mode if not specified."},
        {18, " Supervga adapters must have at least 512K for svga mode."},
    },
    "Press any key to resume", 57, 21, {{16, 17, 30}, {16, 48, 54}}};

// In the order of display: the session test expects entry 0 in snapshot 6 and entry 3 in snapshot
// 9.
inline const ExpectedScreen* const helpScreens[] = {&usage, &parameters, &colours, &videoModes};

}  // namespace shell_test
