// The display boards the machine can carry, as the board list (board_list.h) gives them:
// for each adapter kind its chipset model, the display memory sizes it was sold with and
// its usual size. Also the chip variants that tests plug in to show how the program fares
// on the relatives of each chip.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "pc/vga/chipset.h"

namespace pc {

enum class ChipVariant;
using ChipsetFactory = std::unique_ptr<Chipset> (*)(uint32_t defaultMemoryKB, ChipVariant variant);

// A row of the board list (pc/svga/board_list.h).
struct BoardInfo {
  AdapterKind kind;
  std::string_view name;      // as --adapter= names it
  std::string_view product;   // what the board is
  VideoFamily family;         // the register set it is built on
  ChipsetFactory makeChipset;  // nullptr result: the core alone
  uint32_t defaultMemoryKB;
  uint32_t memoryKB[3];       // sizes it was sold with, ascending; 0 ends a shorter list

  std::span<const uint32_t> MemorySizesKB() const;
};

std::span<const BoardInfo> Boards();
const BoardInfo& BoardOf(AdapterKind kind);
// nullptr when no board has that name.
const BoardInfo* FindBoard(std::string_view name);

// Empty when the board of kind was sold with memoryKB of display memory (0 stands for its
// usual size); otherwise a message that says which sizes it had.
std::string VideoMemoryProblem(AdapterKind kind, uint32_t memoryKB);

// Relatives of the usual chips, each showing where the program's probes or bank routines
// and the real hardware part ways.
enum class ChipVariant {
  usual,
  trident8900cl,        // trident: identification 33h, GR0F a plain register
  everexViewpoint673,   // everex: Trident inside, model 673h, no 640 x 480 x 256 mode
  everexViewpoint629,   // everex: ET4000 inside, model 629h
  everexOwnChip,        // everex: Everex's own chip, two bank bits
  paradiseReadProtected,  // paradise: PR5 read-protect bit left set by the BIOS
  ati28800,             // ativga: memory size in B0h instead of BBh
  ati28800PagedReads,   // ativga: mode 62h leaves read/write paging on
  chips82c453,          // chipstech: bank register in 4 KB units
  video7PinHigh,        // video7: SR0B reads 02h
  video7NoBios,         // video7: the chip without its BIOS extension
  et3000MaskedSegment,  // tseng: 3CDh reads bit 7 as 0, bit 6 as 1
  vgaRomText31,         // vga: a plain VGA whose ROM happens to hold "31" at offset 40h
  oti037c,              // oaktech: chip version 0
  oti077,               // oaktech: chip version 5
  oti057,               // oaktech: chip version 7
};

// Makes every machine built while it lives carry variant on the boards of kind (one at a
// time; for tests).
class ScopedChipVariant {
 public:
  ScopedChipVariant(AdapterKind kind, ChipVariant variant);
  ~ScopedChipVariant();
  ScopedChipVariant(const ScopedChipVariant&) = delete;
  ScopedChipVariant& operator=(const ScopedChipVariant&) = delete;
};

}  // namespace pc
