/*
 * Expands the board list into a constant table and builds each board's chip model from it.
 * MakeChipset looks up the row for a kind, works out which variant applies and calls the row's
 * factory, which translates the board-level ChipVariant into the chip model's own enumeration
 * where it has one. The only mutable state is one override, set and cleared by ScopedChipVariant
 * and read at the moment a chipset is made. The guard therefore has to be alive during that call,
 * and chipsets already made are unaffected by it.
 */
#include "pc/svga/boards.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <stdexcept>

#include "pc/svga/chips.h"

namespace pc {

namespace {

using svga::AheadVersion, svga::AtiVariant, svga::ChipsVariant, svga::Et3000Variant, svga::OakVersion,
    svga::ParadiseVariant, svga::TridentVariant, svga::Video7Variant;

// The board factories the board list names.

template <std::unique_ptr<Chipset> (*make)(uint32_t)>
std::unique_ptr<Chipset> Plain(uint32_t memoryKB, ChipVariant) {
  // Drops the variant, so an override on such a board changes nothing.
  return make(memoryKB);
}

// Gives a board without a chip model a callable factory, so MakeChipset can call through every row
// without testing the pointer.
std::unique_ptr<Chipset> NoChipset(uint32_t, ChipVariant) { return nullptr; }

std::unique_ptr<Chipset> MakePlainVga(uint32_t memoryKB, ChipVariant variant) {
  return variant == ChipVariant::vgaRomText31 ? svga::MakeRomText31(memoryKB) : nullptr;
}

std::unique_ptr<Chipset> MakeAheadA(uint32_t memoryKB, ChipVariant) { return svga::MakeAhead(memoryKB, AheadVersion::a); }
std::unique_ptr<Chipset> MakeAheadB(uint32_t memoryKB, ChipVariant) { return svga::MakeAhead(memoryKB, AheadVersion::b); }

// The chip model's own variant for a board's ChipVariant: usual unless one of others.
template <typename Variant>
Variant Pick(ChipVariant variant, Variant usual, std::initializer_list<std::pair<ChipVariant, Variant>> others) {
  // A variant that is not in the list, including one meant for another board, falls through to the
  // usual chip: MakeTrident given ati28800 builds a tvga8900b.
  for (const auto& [boardVariant, chipVariant] : others) {
    if (boardVariant == variant) return chipVariant;
  }
  return usual;
}

std::unique_ptr<Chipset> MakeAtiVgaWonder(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeAti(memoryKB, Pick(variant, AtiVariant::vgaWonder18800,
                                      {{ChipVariant::ati28800, AtiVariant::vgaWonder28800},
                                       {ChipVariant::ati28800PagedReads, AtiVariant::pagedReads28800}}));
}

std::unique_ptr<Chipset> MakeChips(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeChipsTech(memoryKB,
                             Pick(variant, ChipsVariant::chips82c452, {{ChipVariant::chips82c453, ChipsVariant::chips82c453}}));
}

// Model numbers as the Everex BIOS reports them in DX (model in bits 4-15, revision 0-3).
// The own-chip board stands for any model but the Trident-based 236h and 678h.
constexpr uint16_t viewpoint678 = 0x6782, viewpoint673 = 0x6731, viewpoint629 = 0x6291, ownChipModel = 0x6001;

std::unique_ptr<Chipset> MakeEverex(uint32_t memoryKB, ChipVariant variant) {
  // The variants differ in which chip model they build, not just in an enumeration value, so Pick
  // does not fit here. The default also takes variants of other boards.
  switch (variant) {
    case ChipVariant::everexViewpoint673: return svga::MakeEverexTrident(memoryKB, viewpoint673);
    case ChipVariant::everexViewpoint629: return svga::MakeEverexEt4000(memoryKB, viewpoint629);
    case ChipVariant::everexOwnChip: return svga::MakeEverexChip(memoryKB, ownChipModel);
    default: return svga::MakeEverexTrident(memoryKB, viewpoint678);
  }
}

std::unique_ptr<Chipset> MakeOakBoard(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeOak(memoryKB, Pick(variant, OakVersion::oti067,
                                      {{ChipVariant::oti037c, OakVersion::oti037c},
                                       {ChipVariant::oti077, OakVersion::oti077},
                                       {ChipVariant::oti057, OakVersion::oti057}}));
}

std::unique_ptr<Chipset> MakeParadise(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeParadise(
      memoryKB, Pick(variant, ParadiseVariant::pvga1a, {{ChipVariant::paradiseReadProtected, ParadiseVariant::readProtected}}));
}

std::unique_ptr<Chipset> MakeTrident(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeTrident(
      memoryKB, Pick(variant, TridentVariant::tvga8900b, {{ChipVariant::trident8900cl, TridentVariant::tvga8900cl}}));
}

std::unique_ptr<Chipset> MakeEt3000(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeEt3000(
      memoryKB, Pick(variant, Et3000Variant::full, {{ChipVariant::et3000MaskedSegment, Et3000Variant::maskedSegment}}));
}

std::unique_ptr<Chipset> MakeVideo7(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeVideo7(memoryKB, Pick(variant, Video7Variant::ht216,
                                         {{ChipVariant::video7PinHigh, Video7Variant::pinHigh},
                                          {ChipVariant::video7NoBios, Video7Variant::noBios}}));
}

// The trailing arguments fill memoryKB, and sizes left out become 0: the vga row ends as {256, 0,
// 0}. A fourth size would not compile.
#define PC_BOARD_INFO(kind, product, core, factory, usualKB, ...) \
  {AdapterKind::kind, #kind, product, VideoFamily::core, factory, usualKB, {__VA_ARGS__}},
constexpr BoardInfo boards[] = {PC_DISPLAY_BOARDS(PC_BOARD_INFO)};
#undef PC_BOARD_INFO

struct VariantOverride {
  bool active = false;
  AdapterKind kind = AdapterKind::vga;
  ChipVariant variant = ChipVariant::usual;
};
VariantOverride variantOverride;

// An override for another kind leaves this one at usual.
ChipVariant VariantFor(AdapterKind kind) {
  return variantOverride.active && variantOverride.kind == kind ? variantOverride.variant : ChipVariant::usual;
}

}  // namespace

std::span<const uint32_t> BoardInfo::MemorySizesKB() const {
  // Counting the non-zero entries gives the list's length only because zeros stand at the end:
  // {256, 512, 0} yields 2. The span points into this BoardInfo and must not outlive it.
  const auto count = static_cast<std::size_t>(std::count_if(std::begin(memoryKB), std::end(memoryKB),
                                                            [](uint32_t size) { return size != 0; }));
  return {memoryKB, count};
}

std::span<const BoardInfo> Boards() { return boards; }

const BoardInfo& BoardOf(AdapterKind kind) {
  for (const BoardInfo& board : boards) {
    if (board.kind == kind) return board;
  }
  // Reached only by a kind without a row in the board list.
  throw std::invalid_argument("unknown adapter kind");
}

const BoardInfo* FindBoard(std::string_view name) {
  for (const BoardInfo& board : boards) {
    // The match is exact, including case.
    if (board.name == name) return &board;
  }
  return nullptr;
}

std::string VideoMemoryProblem(AdapterKind kind, uint32_t memoryKB) {
  const BoardInfo& board = BoardOf(kind);
  const std::span<const uint32_t> sizes = board.MemorySizesKB();
  if (memoryKB == 0 || std::find(sizes.begin(), sizes.end(), memoryKB) != sizes.end()) return {};
  std::string message = "the " + std::string(board.product) + " board (" + std::string(board.name) + ") has ";
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The last size is joined with "or", earlier ones with commas: 300 KB on the ega board gives
    // "64, 128 or 256".
    if (i > 0) message += i + 1 == sizes.size() ? " or " : ", ";
    message += std::to_string(sizes[i]);
  }
  return message + " KB of video memory, not " + std::to_string(memoryKB) + " KB";
}

ScopedChipVariant::ScopedChipVariant(AdapterKind kind, ChipVariant variant) {
  // Replaces any override already set, and the destructor clears it instead of restoring the
  // previous one, so lifetimes of two guards must not overlap.
  variantOverride = {true, kind, variant};
}

ScopedChipVariant::~ScopedChipVariant() { variantOverride = {}; }

std::unique_ptr<Chipset> MakeChipset(AdapterKind kind) {
  const BoardInfo& board = BoardOf(kind);
  // Passes the board's usual size, not a configured one. The result may be null, which callers
  // must accept.
  return board.makeChipset(board.defaultMemoryKB, VariantFor(kind));
}

}  // namespace pc
