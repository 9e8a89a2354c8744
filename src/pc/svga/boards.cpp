#include "pc/svga/boards.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "pc/svga/chips.h"

namespace pc {

namespace {

using svga::AheadVersion, svga::AtiVariant, svga::ChipsVariant, svga::Et3000Variant, svga::ParadiseVariant,
    svga::TridentVariant, svga::Video7Variant;

constexpr std::array<BoardSpec, 14> boards{{
    {AdapterKind::ega, "ega", "IBM EGA", {64, 128, 256}, 256},
    {AdapterKind::vga, "vga", "IBM VGA", {256, 0, 0}, 256},
    {AdapterKind::aheada, "aheada", "Ahead V5000 version A", {256, 512, 0}, 512},
    {AdapterKind::aheadb, "aheadb", "Ahead V5000 version B", {256, 512, 1024}, 512},
    {AdapterKind::ativga, "ativga", "ATI VGA Wonder (18800-1)", {256, 512, 0}, 512},
    {AdapterKind::chipstech, "chipstech", "Chips and Technologies 82c452", {256, 512, 0}, 512},
    {AdapterKind::cirrus, "cirrus", "Cirrus Logic CL-GD 610/620", {256, 0, 0}, 256},
    {AdapterKind::everex, "everex", "Everex Viewpoint Ev678 (Trident 8900)", {512, 1024, 0}, 512},
    {AdapterKind::oaktech, "oaktech", "Oak Technology OTI-067", {256, 512, 0}, 512},
    {AdapterKind::paradise, "paradise", "Paradise PVGA1A", {256, 512, 0}, 512},
    {AdapterKind::trident, "trident", "Trident TVGA8900B", {256, 512, 1024}, 512},
    {AdapterKind::tseng, "tseng", "Tseng Labs ET3000", {256, 512, 0}, 512},
    {AdapterKind::tseng4, "tseng4", "Tseng Labs ET4000", {256, 512, 1024}, 1024},
    {AdapterKind::video7, "video7", "Video Seven VGA (HT216)", {256, 512, 1024}, 512},
}};

struct VariantOverride {
  bool active = false;
  AdapterKind kind = AdapterKind::vga;
  ChipVariant variant = ChipVariant::usual;
};
VariantOverride variantOverride;

ChipVariant VariantFor(AdapterKind kind) {
  return variantOverride.active && variantOverride.kind == kind ? variantOverride.variant : ChipVariant::usual;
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
  const uint32_t memoryKB = BoardOf(kind).defaultMemoryKB;
  const ChipVariant variant = VariantFor(kind);
  switch (kind) {
    case AdapterKind::ega: return nullptr;
    case AdapterKind::vga: return variant == ChipVariant::vgaRomText31 ? svga::MakeRomText31(memoryKB) : nullptr;
    case AdapterKind::aheada: return svga::MakeAhead(memoryKB, AheadVersion::a);
    case AdapterKind::aheadb: return svga::MakeAhead(memoryKB, AheadVersion::b);
    case AdapterKind::ativga:
      return svga::MakeAti(memoryKB, variant == ChipVariant::ati28800             ? AtiVariant::vgaWonder28800
                                     : variant == ChipVariant::ati28800PagedReads ? AtiVariant::pagedReads28800
                                                                                  : AtiVariant::vgaWonder18800);
    case AdapterKind::chipstech:
      return svga::MakeChipsTech(memoryKB, variant == ChipVariant::chips82c453 ? ChipsVariant::chips82c453
                                                                               : ChipsVariant::chips82c452);
    case AdapterKind::cirrus: return svga::MakeCirrus(memoryKB);
    case AdapterKind::everex: return MakeEverex(memoryKB, variant);
    case AdapterKind::oaktech: return svga::MakeOak(memoryKB);
    case AdapterKind::paradise:
      return svga::MakeParadise(memoryKB, variant == ChipVariant::paradiseReadProtected ? ParadiseVariant::readProtected
                                                                                        : ParadiseVariant::pvga1a);
    case AdapterKind::trident:
      return svga::MakeTrident(memoryKB, variant == ChipVariant::trident8900cl ? TridentVariant::tvga8900cl
                                                                               : TridentVariant::tvga8900b);
    case AdapterKind::tseng:
      return svga::MakeEt3000(memoryKB, variant == ChipVariant::et3000MaskedSegment ? Et3000Variant::maskedSegment
                                                                                    : Et3000Variant::full);
    case AdapterKind::tseng4: return svga::MakeEt4000(memoryKB);
    case AdapterKind::video7:
      return svga::MakeVideo7(memoryKB, variant == ChipVariant::video7PinHigh  ? Video7Variant::pinHigh
                                        : variant == ChipVariant::video7NoBios ? Video7Variant::noBios
                                                                               : Video7Variant::ht216);
  }
  return nullptr;
}

}  // namespace pc
