// The chipset models, one factory per chip family. Each takes the display memory its board
// has when the configuration does not say, and the chip variant it models; the first of
// each enumeration is the one the boards carry by default.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/vga/chipset.h"

namespace pc::svga {

enum class AheadVersion { a, b };
std::unique_ptr<Chipset> MakeAhead(uint32_t defaultMemoryKB, AheadVersion version);

// 18800-1 in single-bank mode; a 28800, which keeps its memory size in B0h; a 28800 whose
// mode 62h leaves read/write paging on.
enum class AtiVariant { vgaWonder18800, vgaWonder28800, pagedReads28800 };
std::unique_ptr<Chipset> MakeAti(uint32_t defaultMemoryKB, AtiVariant variant);

// 82c452 (16 KB bank units), 82c453 (4 KB units).
enum class ChipsVariant { chips82c452, chips82c453 };
std::unique_ptr<Chipset> MakeChipsTech(uint32_t defaultMemoryKB, ChipsVariant variant);

// CL-GD 610/620 (no 640 x 480 x 256 mode).
std::unique_ptr<Chipset> MakeCirrus(uint32_t defaultMemoryKB);

// OTI-067 and the other chips of the family, by the version the index port reports.
enum class OakVersion : uint8_t { oti067 = 2, oti037c = 0, oti077 = 5, oti057 = 7 };
std::unique_ptr<Chipset> MakeOak(uint32_t defaultMemoryKB, OakVersion version);

// PVGA1A with PR5 = 00h after the mode set; one with the read-protect bit left set.
enum class ParadiseVariant { pvga1a, readProtected };
std::unique_ptr<Chipset> MakeParadise(uint32_t defaultMemoryKB, ParadiseVariant variant);

// TVGA8900B (identification 03h); TVGA8900CL (identification 33h, GR0F a plain register).
enum class TridentVariant { tvga8900b, tvga8900cl };
std::unique_ptr<Chipset> MakeTrident(uint32_t defaultMemoryKB, TridentVariant variant);
// The TVGA8900B of a Trident-based Everex board (boardModel as its BIOS reports it in DX).
std::unique_ptr<Chipset> MakeEverexTrident(uint32_t defaultMemoryKB, uint16_t boardModel);

// ET3000 with 3CDh read back in full; one whose 3CDh reads bit 7 as 0 and bit 6 as 1.
enum class Et3000Variant { full, maskedSegment };
std::unique_ptr<Chipset> MakeEt3000(uint32_t defaultMemoryKB, Et3000Variant variant);
std::unique_ptr<Chipset> MakeEt4000(uint32_t defaultMemoryKB);
// The ET4000 of the Ev629, answering Everex's BIOS functions.
std::unique_ptr<Chipset> MakeEverexEt4000(uint32_t defaultMemoryKB, uint16_t boardModel);

// HT216 with its BIOS; one whose CA1 pin register SR0B reads 02h; a chip without its BIOS.
enum class Video7Variant { ht216, pinHigh, noBios };
std::unique_ptr<Chipset> MakeVideo7(uint32_t defaultMemoryKB, Video7Variant variant);

// A board on Everex's own chip, answering Everex's BIOS functions.
std::unique_ptr<Chipset> MakeEverexChip(uint32_t defaultMemoryKB, uint16_t boardModel);

// A plain VGA whose BIOS ROM happens to hold the text "31" at offset 40h, as ATI's does.
std::unique_ptr<Chipset> MakeRomText31(uint32_t defaultMemoryKB);

}  // namespace pc::svga
