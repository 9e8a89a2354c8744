// The super-VGA chipsets the driver knows, one row each, in the order Selectsvga takes
// the first flag set: the name (the word -v and VELMO take), the flag, the bank routine
// and the chipset's 640 x 480 x 256 BIOS call with its place in the order Setsvgamode
// tries them.
//
// To add a chipset: a flag in SvgaChipset (svga.h), its bank routine (bank.h, bank.cpp),
// its probe in Probeall (svga.cpp) and one row here. The program's texts that list the
// names (the fatal message of a bad VELMO and the help screen) are written out in full;
// add the name there too (tests check that both name every row the user may name, and
// that the README and the manual page list them).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "video/bank.h"
#include "video/svga.h"

struct SvgaChipsetRow {
  std::string_view name;
  bool SvgaChipset::*flag;
  BankRoutine bankRoutine;
  bool named;          // the user may name it; false: found by probing only
  int modeCallOrder;   // 0: no 640 x 480 x 256 mode; otherwise lower is tried first
  uint16_t modeAx, modeBx;
};

inline constexpr SvgaChipsetRow svgaChipsets[] = {
    {"aheada", &SvgaChipset::aheada, Aheadabank, true, 2, 0x0061, 0},
    {"aheadb", &SvgaChipset::aheadb, Aheadbbank, true, 2, 0x0061, 0},
    {"ativga", &SvgaChipset::ativga, Ativgabank, true, 4, 0x0062, 0},
    {"chipstech", &SvgaChipset::chipstech, Chipstechbank, true, 7, 0x0079, 0},
    {"cirrus", &SvgaChipset::cirrus, Emptybank, false, 0, 0, 0},
    {"everex", &SvgaChipset::everex, Everexbank, true, 3, 0x0070, 0x30},
    {"oaktech", &SvgaChipset::oaktech, Oaktechbank, true, 1, 0x0053, 0},
    {"paradise", &SvgaChipset::paradise, Paradisebank, true, 8, 0x005F, 0},
    {"trident", &SvgaChipset::trident, Tridentbank, true, 5, 0x005D, 0},
    {"tseng", &SvgaChipset::tseng, Tsengbank, true, 9, 0x002E, 0},
    {"tseng4", &SvgaChipset::tseng4, Tseng4bank, true, 9, 0x002E, 0},
    {"video7", &SvgaChipset::video7, Video7bank, true, 6, 0x6F05, 0x67},
};

// The row of a flag; every flag has one.
const SvgaChipsetRow& Chipsetrow(bool SvgaChipset::*flag);
