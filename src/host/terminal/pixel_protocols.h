// Pictures in the two pixel protocols of terminals: kitty graphics and DEC sixel.
#pragma once

#include <string>

#include "pc/machine.h"

namespace frontend {

// Wraps an escape sequence so that tmux hands it on to the terminal it runs in.
std::string TmuxPassthrough(const std::string& sequence);

// The screen as a kitty image (RGB, zlib-compressed, image id 1) placed at the cursor and
// scaled by the terminal into columns x rows cells; it takes the place of the previous one.
std::string KittyImage(const pc::ScanOut& screen, int columns, int rows);
// Removes the kitty images this program placed.
std::string KittyDelete();

// The screen scaled to width x height pixels (nearest pixel) as a sixel image drawn at
// the cursor. A VGA screen has at most 256 colours, each of which gets its own register.
std::string SixelImage(const pc::ScanOut& screen, int width, int height);

}  // namespace frontend
