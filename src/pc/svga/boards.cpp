#include "pc/svga/boards.h"

#include <algorithm>
#include <stdexcept>

#include "pc/svga/chips.h"

namespace pc {

namespace {

using svga::AheadVersion, svga::AtiVariant, svga::ChipsVariant, svga::Et3000Variant, svga::OakVersion,
    svga::ParadiseVariant, svga::TridentVariant, svga::Video7Variant;

// The board factories the board list names.

template <std::unique_ptr<Chipset> (*make)(uint32_t)>
std::unique_ptr<Chipset> Plain(uint32_t memoryKB, ChipVariant) {
  return make(memoryKB);
}

std::unique_ptr<Chipset> NoChipset(uint32_t, ChipVariant) { return nullptr; }

std::unique_ptr<Chipset> MakePlainVga(uint32_t memoryKB, ChipVariant variant) {
  return variant == ChipVariant::vgaRomText31 ? svga::MakeRomText31(memoryKB) : nullptr;
}

std::unique_ptr<Chipset> MakeAheadA(uint32_t memoryKB, ChipVariant) { return svga::MakeAhead(memoryKB, AheadVersion::a); }
std::unique_ptr<Chipset> MakeAheadB(uint32_t memoryKB, ChipVariant) { return svga::MakeAhead(memoryKB, AheadVersion::b); }

std::unique_ptr<Chipset> MakeAtiVgaWonder(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeAti(memoryKB, variant == ChipVariant::ati28800             ? AtiVariant::vgaWonder28800
                                 : variant == ChipVariant::ati28800PagedReads ? AtiVariant::pagedReads28800
                                                                              : AtiVariant::vgaWonder18800);
}

std::unique_ptr<Chipset> MakeChips(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeChipsTech(memoryKB,
                             variant == ChipVariant::chips82c453 ? ChipsVariant::chips82c453 : ChipsVariant::chips82c452);
}

// Model numbers as the Everex BIOS reports them in DX (model in bits 4-15, revision 0-3).
// The own-chip board stands for any model but the Trident-based 236h and 678h.
constexpr uint16_t viewpoint678 = 0x6782, viewpoint673 = 0x6731, viewpoint629 = 0x6291, ownChipModel = 0x6001;

std::unique_ptr<Chipset> MakeEverex(uint32_t memoryKB, ChipVariant variant) {
  switch (variant) {
    case ChipVariant::everexViewpoint673: return svga::MakeEverexTrident(memoryKB, viewpoint673);
    case ChipVariant::everexViewpoint629: return svga::MakeEverexEt4000(memoryKB, viewpoint629);
    case ChipVariant::everexOwnChip: return svga::MakeEverexChip(memoryKB, ownChipModel);
    default: return svga::MakeEverexTrident(memoryKB, viewpoint678);
  }
}

std::unique_ptr<Chipset> MakeOakBoard(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeOak(memoryKB, variant == ChipVariant::oti037c  ? OakVersion::oti037c
                                 : variant == ChipVariant::oti077 ? OakVersion::oti077
                                 : variant == ChipVariant::oti057 ? OakVersion::oti057
                                                                  : OakVersion::oti067);
}

std::unique_ptr<Chipset> MakeParadise(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeParadise(memoryKB, variant == ChipVariant::paradiseReadProtected ? ParadiseVariant::readProtected
                                                                                    : ParadiseVariant::pvga1a);
}

std::unique_ptr<Chipset> MakeTrident(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeTrident(memoryKB, variant == ChipVariant::trident8900cl ? TridentVariant::tvga8900cl
                                                                           : TridentVariant::tvga8900b);
}

std::unique_ptr<Chipset> MakeEt3000(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeEt3000(memoryKB, variant == ChipVariant::et3000MaskedSegment ? Et3000Variant::maskedSegment
                                                                                : Et3000Variant::full);
}

std::unique_ptr<Chipset> MakeVideo7(uint32_t memoryKB, ChipVariant variant) {
  return svga::MakeVideo7(memoryKB, variant == ChipVariant::video7PinHigh  ? Video7Variant::pinHigh
                                    : variant == ChipVariant::video7NoBios ? Video7Variant::noBios
                                                                           : Video7Variant::ht216);
}

#define PC_BOARD_SPEC(kind, product, factory, usualKB, ...) \
  {AdapterKind::kind, #kind, product, factory, usualKB, {__VA_ARGS__}},
constexpr BoardSpec boards[] = {PC_DISPLAY_BOARDS(PC_BOARD_SPEC)};
#undef PC_BOARD_SPEC

struct VariantOverride {
  bool active = false;
  AdapterKind kind = AdapterKind::vga;
  ChipVariant variant = ChipVariant::usual;
};
VariantOverride variantOverride;

ChipVariant VariantFor(AdapterKind kind) {
  return variantOverride.active && variantOverride.kind == kind ? variantOverride.variant : ChipVariant::usual;
}

}  // namespace

std::span<const uint32_t> BoardSpec::MemorySizesKB() const {
  const auto count = static_cast<std::size_t>(std::count_if(std::begin(memoryKB), std::end(memoryKB),
                                                            [](uint32_t size) { return size != 0; }));
  return {memoryKB, count};
}

std::span<const BoardSpec> Boards() { return boards; }

const BoardSpec& BoardOf(AdapterKind kind) {
  for (const BoardSpec& board : boards) {
    if (board.kind == kind) return board;
  }
  throw std::invalid_argument("unknown adapter kind");
}

const BoardSpec* FindBoard(std::string_view name) {
  for (const BoardSpec& board : boards) {
    if (board.name == name) return &board;
  }
  return nullptr;
}

std::string VideoMemoryProblem(AdapterKind kind, uint32_t memoryKB) {
  const BoardSpec& board = BoardOf(kind);
  const std::span<const uint32_t> sizes = board.MemorySizesKB();
  if (memoryKB == 0 || std::find(sizes.begin(), sizes.end(), memoryKB) != sizes.end()) return {};
  std::string message = "the " + std::string(board.product) + " board (" + std::string(board.name) + ") has ";
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) message += i + 1 == sizes.size() ? " or " : ", ";
    message += std::to_string(sizes[i]);
  }
  return message + " KB of video memory, not " + std::to_string(memoryKB) + " KB";
}

ScopedChipVariant::ScopedChipVariant(AdapterKind kind, ChipVariant variant) {
  variantOverride = {true, kind, variant};
}

ScopedChipVariant::~ScopedChipVariant() { variantOverride = {}; }

std::unique_ptr<Chipset> MakeChipset(AdapterKind kind) {
  const BoardSpec& board = BoardOf(kind);
  return board.makeChipset(board.defaultMemoryKB, VariantFor(kind));
}

}  // namespace pc
