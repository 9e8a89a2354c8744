// The display boards the machine can carry, one row each:
//   BOARD(kind, what the board is, core, chipset factory, usual memory in KB, memory sizes in KB)
// The kind is the AdapterKind and the --adapter word; the core is the VideoFamily of the
// register set the board is built on. The factory (defined in boards.cpp)
// builds the board's chip model for a display memory size and a ChipVariant; the memory
// sizes are those the board was sold with, ascending.
//
// To add a board: its chip model (one file in src/pc/svga/, its factory declared in
// chips.h) and one row here, whose factory is Plain<svga::MakeChip> for a chip without
// variants. For the program to find it: a probe and a row of its chipset table
// (src/video/svga_chipsets.h). Tests that hold expectations per board fail for a board
// they do not list; the README and the manual page name every board (a test checks).
#pragma once

#define PC_DISPLAY_BOARDS(BOARD)                                                              \
  BOARD(ega, "IBM EGA", ega, NoChipset, 256, 64, 128, 256)                                    \
  BOARD(vga, "IBM VGA", vga, MakePlainVga, 256, 256)                                          \
  BOARD(aheada, "Ahead V5000 version A", vga, MakeAheadA, 512, 256, 512)                      \
  BOARD(aheadb, "Ahead V5000 version B", vga, MakeAheadB, 512, 256, 512, 1024)                \
  BOARD(ativga, "ATI VGA Wonder (18800-1)", vga, MakeAtiVgaWonder, 512, 256, 512)             \
  BOARD(chipstech, "Chips and Technologies 82c452", vga, MakeChips, 512, 256, 512)            \
  BOARD(cirrus, "Cirrus Logic CL-GD 610/620", vga, Plain<svga::MakeCirrus>, 256, 256)         \
  BOARD(everex, "Everex Viewpoint Ev678 (Trident 8900)", vga, MakeEverex, 512, 512, 1024)     \
  BOARD(oaktech, "Oak Technology OTI-067", vga, MakeOakBoard, 512, 256, 512)                  \
  BOARD(paradise, "Paradise PVGA1A", vga, MakeParadise, 512, 256, 512)                        \
  BOARD(trident, "Trident TVGA8900B", vga, MakeTrident, 512, 256, 512, 1024)                  \
  BOARD(tseng, "Tseng Labs ET3000", vga, MakeEt3000, 512, 256, 512)                           \
  BOARD(tseng4, "Tseng Labs ET4000", vga, Plain<svga::MakeEt4000>, 1024, 256, 512, 1024)      \
  BOARD(video7, "Video Seven VGA (HT216)", vga, MakeVideo7, 512, 256, 512, 1024)
