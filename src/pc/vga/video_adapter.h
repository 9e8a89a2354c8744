// The display adapter: an IBM-compatible VGA (or EGA) core with its display memory,
// optionally extended by a super-VGA chipset (chipset.h). It decodes ports 3B0h-3DFh
// and CPU accesses to A0000h-BFFFFh. The hot paths (index/data writes to the sequencer
// and graphics controller, memory reads and writes through the latches) are inline.
//
// Display memory holds the four planes interleaved: the 32-bit word at plane offset o
// holds plane p's byte in bits 8p..8p+7, so a latch load or store is one 32-bit access and
// the linear byte address of a packed 8-bit pixel is simply 4o + p.
#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pc/port_bus.h"
#include "pc/vga/attribute_controller.h"
#include "pc/vga/chipset.h"
#include "pc/vga/crt_controller.h"
#include "pc/vga/dac.h"
#include "pc/vga/graphics_controller.h"
#include "pc/vga/misc_output.h"
#include "pc/vga/sequencer.h"
#include "pc/zeroed_array.h"

namespace pc {

enum class VideoFamily { ega, vga };

class VideoAdapter final : public PortDevice {
 public:
  static constexpr uint32_t windowBase = 0xA0000, windowBytes = 0x20000;

  // memoryKB: a power of two, 64 to 4096.
  VideoAdapter(VideoFamily family, uint32_t memoryKB, PortBus& bus, std::unique_ptr<Chipset> chipset);

  VideoFamily Family() const { return family_; }
  bool IsEga() const { return family_ == VideoFamily::ega; }
  Chipset* Chip() const { return chip_.get(); }

  void WritePort(uint16_t port, uint8_t value) override;
  uint8_t ReadPort(uint16_t port) override;

  // CPU accesses; address is relative to A0000h (0 .. 1FFFFh).
  uint8_t ReadMemory(uint32_t address);
  void WriteMemory(uint32_t address, uint8_t value);
  // Zero linear display-memory bytes start .. start + count - 1 (both multiples of 4,
  // wrapped at the memory size): what a BIOS clear through the window leaves in a packed
  // mode with write mode 0 and every plane enabled, without the per-byte pipeline.
  void ZeroLinear(uint32_t start, uint32_t count);
  // count CPU writes of value at address, address + 1, ... (a string store).
  void FillMemory(uint32_t address, uint8_t value, uint32_t count);

  // Inspection without side effects (tests, scan-out, chipset models).
  const vga::SequencerRegisters& Sequencer() const { return sequencer_; }
  const vga::GraphicsRegisters& Graphics() const { return graphics_; }
  const vga::CrtcRegisters& Crtc() const { return crtc_; }
  const vga::AttributeRegisters& Attribute() const { return attribute_; }
  uint8_t AttributeIndexByte() const { return attributeIndex_; }
  bool AttributeFlipFlopData() const { return attributeFlipFlop_; }
  const vga::Dac& Palette() const { return dac_; }
  uint8_t Misc() const { return misc_; }
  uint32_t Latches() const { return latch_; }
  uint32_t MemoryBytes() const { return static_cast<uint32_t>(memory_.size() * 4); }
  uint32_t PlaneBytes() const { return planeMask_ + 1; }
  uint8_t PlaneByte(unsigned plane, uint32_t offset) const {
    return static_cast<uint8_t>(memory_[offset & planeMask_].planes >> (8 * (plane & 3u)));
  }
  // Linear display-memory byte (4 x plane offset + plane), wrapped at the memory size.
  uint8_t LinearByte(uint32_t address) const { return PlaneByte(address & 3u, address >> 2); }
  BankMapping CurrentMapping() const { return mapping_; }

  // Packed 8-bit geometry from the CRTC: (CR01 + 1) x 8 pixels per row, the displayed
  // lines divided by the lines per row, CR13 x 8 bytes per row, start = CR0C:CR0D x 4.
  PackedDisplay DefaultPackedDisplay() const;

 private:
  enum class Addressing : unsigned { planar, chain4, oddEven, packed };

  // The core's own register of an index no chip claims.
  void WriteStandard(RegisterFileId file, uint8_t index, uint8_t value);
  uint8_t ReadStandard(RegisterFileId file, uint8_t index) const;

  void WriteSequencer(uint8_t index, uint8_t value);
  void WriteGraphics(uint8_t index, uint8_t value);
  void WriteCrtc(uint8_t index, uint8_t value);
  void WriteAttribute(uint8_t index, uint8_t value);
  void WritePortOther(uint16_t port, uint8_t value);
  void WriteChipPort(uint16_t port, uint8_t value);
  void WriteChipIndexed(RegisterFileId file, uint8_t index, uint8_t value);
  void WriteExtension(RegisterFileId file, uint8_t index, uint8_t value);
  uint8_t ReadIndexed(RegisterFileId file, uint8_t index);
  bool ChipClaims(RegisterFileId file, uint8_t index) const {
    return chipIndexes_[static_cast<unsigned>(file)][index];
  }
  bool ColorIo() const { return (misc_ & vga::miscColorIo) != 0; }

  // The one place where decoded state follows the registers.
  void UpdateDerived(RegisterFileId file, uint8_t index);
  void Remap();  // asks the chipset for its mapping
  void RecomputeAddressing();
  // Odd/even reads come from GR05 bit 4, which is read as it stands: both cases are kept.
  Addressing ReadAddressing(bool oddEven) const {
    if (mapping_.packed) return Addressing::packed;
    const uint8_t memoryMode = sequencer_[vga::srMemoryMode];
    if (!IsEga() && (memoryMode & vga::memoryModeChain4)) return Addressing::chain4;
    return oddEven ? Addressing::oddEven : Addressing::planar;
  }
  Addressing WriteAddressing() const {
    if (mapping_.packed) return Addressing::packed;
    const uint8_t memoryMode = sequencer_[vga::srMemoryMode];
    if (!IsEga() && (memoryMode & vga::memoryModeChain4)) return Addressing::chain4;
    return (memoryMode & vga::memoryModeOddEvenDisable) ? Addressing::planar : Addressing::oddEven;
  }
  // How a window address A becomes a plane offset: ((A + bank offset) & offsetAnd) >>
  // offsetShift, wrapped at the plane size; below directLimit, A itself (planar addressing
  // of a window at the plane start, no bank offset: the common case takes one compare).
  struct AccessRule {
    uint32_t directLimit = 0;
    uint32_t bankOffset = 0;
    uint32_t offsetAnd = ~0u;
    unsigned offsetShift = 0;
  };
  AccessRule RuleFor(Addressing addressing, uint32_t bankOffset) const;

  uint32_t Load(uint32_t offset) const { return memory_[offset].planes; }
  void Store(uint32_t offset, uint32_t planes) { memory_[offset].planes = planes; }
  // The linear display-memory byte of a chain-4 or packed address, from byteBase_: chain-4
  // puts byte A at plane offset A & ~3, so its linear byte 4 (A & ~3) + (A & 3) is A + 3 (A & ~3).
  uint32_t LinearByteOf(uint32_t a) const { return a + (a & chain4Spread_) * 3; }
  // Plane p of a word is its byte p in memory (little-endian words).
  static_assert(std::endian::native == std::endian::little);
  void StoreByte(uint32_t linear, uint8_t value) { byteBase_[linear] = value; }
  void StorePlaneByte(uint32_t offset, unsigned plane, uint8_t value) {
    reinterpret_cast<uint8_t*>(memory_.data())[4 * offset + plane] = value;
  }
  static uint32_t Replicate(uint8_t value) { return value * 0x01010101u; }
  static uint32_t ExpandPlanes(unsigned bits) { return expandPlanes_[bits & 0x0Fu]; }
  uint8_t Rotate(uint8_t value) const {
    return static_cast<uint8_t>((value >> rotateCount_) | (value << ((8 - rotateCount_) & 7)));
  }
  template <unsigned Function>
  uint32_t Alu(uint32_t data) const;
  template <unsigned Function>
  uint32_t Combine(uint32_t data, uint32_t mask) const;
  uint32_t WritePipeline(uint8_t value) const;
  // The write of a CPU byte through the pipeline to the given planes of one plane offset.
  void WritePlanes(uint32_t offset, uint32_t planes, uint8_t value);
  // The write of a plain byte at a plane offset that the address gives as it stands.
  void WritePlainDirect(uint32_t offset, uint8_t value);
  // Stores the given planes of result into the word at offset, the others kept.
  void Merge(uint32_t offset, uint32_t result, uint32_t planes);
  // In write mode 0, with the whole bit mask and no rotation, function or set/reset, each
  // enabled plane takes the CPU byte as it stands.
  bool WritesPlain() const {
    return (graphics_.Written(vga::grMode) & 3u) == 0 && graphics_.Written(vga::grBitMask) == 0xFFu;
  }
  bool PlainWrite() const { return WritesPlain() && bytesAltered_ == 0; }
  // A plain write is kept as limits below which a write takes its short path: with planar
  // addressing plainDirectLimit_ (directLimit or 0), and for a packed window (the super-VGA
  // modes) packedStoreLimit_ (byteWindow_ or 0), which needs every plane enabled too, as a
  // write there is then one byte store. A register write that makes a limit's condition
  // false clears it; the next write that finds it cleared renews it. Chain-4 bytes (mode
  // 13h) are tested at each write.
  void WithdrawPlainWrites() {
    plainDirectLimit_ = 0;
    packedStoreLimit_ = 0;
  }
  // Below directLimit a cleared plainDirectLimit_ has nothing to clear again.
  bool RenewPlainDirect() {
    if (!PlainWrite()) return false;
    plainDirectLimit_ = writeRule_.directLimit;
    return true;
  }
  // True when a chain-4 or packed write is one byte store.
  bool RenewByteStores() {
    const bool bytes = PlainWrite() && (sequencer_.Written(vga::srMapMask) & 0x0Fu) == 0x0Fu;
    packedStoreLimit_ = bytes && chain4Spread_ == 0 ? byteWindow_ : 0;
    return bytes;
  }

  // The plane that a map mask enables alone, or 4 when it enables none or several.
  static constexpr std::array<uint8_t, 16> onlyPlane_ = {4, 0, 1, 4, 2, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4};

  static constexpr std::array<uint32_t, 16> expandPlanes_ = [] {
    std::array<uint32_t, 16> table{};
    for (unsigned bits = 0; bits < 16; ++bits) {
      for (unsigned plane = 0; plane < 4; ++plane) {
        if (bits & (1u << plane)) table[bits] |= 0xFFu << (8 * plane);
      }
    }
    return table;
  }();

  VideoFamily family_;
  PortBus& bus_;
  std::unique_ptr<Chipset> chip_;
  std::array<bool, PortBus::videoLast - PortBus::videoFirst + 1> chipPorts_{};
  std::array<std::bitset<256>, 4> chipIndexes_{};

  vga::SequencerRegisters sequencer_;
  vga::GraphicsRegisters graphics_;
  vga::CrtcRegisters crtc_;
  vga::AttributeRegisters attribute_;
  uint8_t attributeIndex_ = 0;
  bool attributeFlipFlop_ = false;  // false: the next 3C0h write is an index
  vga::Dac dac_;
  uint8_t misc_ = vga::miscResetValue;
  uint8_t featureControl_ = 0;
  uint8_t retraceToggle_ = 0;

  // One word per plane offset. A struct of its own, so that the compiler knows a store to
  // display memory cannot change the adapter's decoded state (which stays in registers).
  struct PlaneWord {
    uint32_t planes = 0;
  };
  ZeroedArray<PlaneWord> memory_;
  uint32_t latch_ = 0;

  // Decoded state, kept current by UpdateDerived and Remap. The registers that change
  // with every pixel (map mask, bit mask, mode, read map select) are read as they stand,
  // so that writing them is one store.
  BankMapping mapping_;
  uint32_t windowStart_ = 0, windowSize_ = windowBytes;
  uint32_t planeMask_ = 0;
  std::array<AccessRule, 2> readRules_{};  // by GR05 bit 4
  AccessRule writeRule_;
  // By A mod 4: the planes a write reaches before the Map Mask; for each read rule, the
  // plane a read returns is (GR04 & planeKeep) | (A & planeFromAddress).
  std::array<uint32_t, 4> addressPlanes_{};
  std::array<unsigned, 2> readPlaneKeep_{3, 2}, readPlaneFromAddress_{0, 1};
  uint32_t setReset_ = 0, enableSetReset_ = 0;
  uint32_t colorCompare_ = 0, colorDontCare_ = 0;
  unsigned rotateCount_ = 0;
  std::array<unsigned, 4> writeOperations_{};  // write mode x 4 + ALU function, by GR05 bits 0-1
  uint32_t bytesAltered_ = 0;  // nonzero when set/reset, rotation or the function change a write
  // Chain-4 and packed window addresses below byteWindow_ are one byte of one plane.
  uint32_t byteWindow_ = 0, packedStoreLimit_ = 0;
  uint32_t chain4Spread_ = 0;  // ~3 in chain-4, 0 when packed
  uint32_t plainDirectLimit_ = 0;
  uint8_t* byteBase_ = nullptr;  // linear byte of window address 0, the bank added
};

// ---- Inline hot paths -------------------------------------------------------------

// The sequencer and graphics controller ports are always the core's, and their standard
// indexes too, so that a run of index/data writes with constant indexes compiles down to
// the register stores themselves: nothing on that path calls out of line. Ports outside
// 3B0h-3DFh reach the adapter only when its chipset claimed them.
inline void VideoAdapter::WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C4: sequencer_.SetIndex(value); return;
    case 0x3C5: return WriteSequencer(sequencer_.Index(), value);
    case 0x3CE: graphics_.SetIndex(value); return;
    case 0x3CF: return WriteGraphics(graphics_.Index(), value);
    default: return WritePortOther(port, value);
  }
}

inline void VideoAdapter::WriteSequencer(uint8_t index, uint8_t value) {
  if (!vga::SequencerRegisters::Defined(index)) return WriteExtension(RegisterFileId::sequencer, index, value);
  sequencer_.Write(index, value);
  UpdateDerived(RegisterFileId::sequencer, index);
}

inline void VideoAdapter::WriteGraphics(uint8_t index, uint8_t value) {
  if (!vga::GraphicsRegisters::Defined(index)) return WriteExtension(RegisterFileId::graphics, index, value);
  graphics_.Write(index, value);
  UpdateDerived(RegisterFileId::graphics, index);
}

inline void VideoAdapter::UpdateDerived(RegisterFileId file, uint8_t index) {
  using namespace vga;
  if (file == RegisterFileId::graphics) {
    const uint8_t value = graphics_[index];
    switch (index) {
      case grSetReset: setReset_ = ExpandPlanes(value); return;
      case grEnableSetReset:
        enableSetReset_ = ExpandPlanes(value);
        bytesAltered_ = enableSetReset_ | graphics_[grDataRotate];
        if (bytesAltered_ != 0) WithdrawPlainWrites();
        return;
      case grColorCompare: colorCompare_ = ExpandPlanes(value); return;
      case grMode:
        if (Bits<0, 2>(graphics_.Written(grMode)) != 0) WithdrawPlainWrites();
        return;
      case grBitMask:
        if (graphics_.Written(grBitMask) != 0xFFu) WithdrawPlainWrites();
        return;
      case grDataRotate: {
        rotateCount_ = Bits<0, 3>(value);
        const unsigned function = Bits<3, 2>(value);
        for (unsigned mode = 0; mode < 4; ++mode) writeOperations_[mode] = mode << 2 | function;
        if (IsEga()) writeOperations_[3] = function;  // the EGA has write modes 0-2 only
        bytesAltered_ = enableSetReset_ | value;
        if (bytesAltered_ != 0) WithdrawPlainWrites();
        return;
      }
      case grMiscellaneous: return Remap();
      case grColorDontCare: colorDontCare_ = ExpandPlanes(value); return;
      default: return;  // GR04 is read as it stands
    }
  }
  if (file != RegisterFileId::sequencer) return;
  if (index == srMapMask && (sequencer_.Written(index) & 0x0Fu) != 0x0Fu) packedStoreLimit_ = 0;
  if (index == srMemoryMode) Remap();
}

inline VideoAdapter::AccessRule VideoAdapter::RuleFor(Addressing addressing, uint32_t bankOffset) const {
  AccessRule rule;
  rule.bankOffset = bankOffset;
  rule.offsetAnd = addressing == Addressing::chain4 ? ~3u : addressing == Addressing::oddEven ? ~1u : ~0u;
  rule.offsetShift = addressing == Addressing::packed ? 2 : 0;
  const bool windowAtBase = windowStart_ == 0 && planeMask_ >= windowSize_ - 1;
  if (windowAtBase && addressing == Addressing::planar && bankOffset == 0) rule.directLimit = windowSize_;
  return rule;
}

inline void VideoAdapter::RecomputeAddressing() {
  const Addressing writeAddressing = WriteAddressing();
  writeRule_ = RuleFor(writeAddressing, mapping_.writeOffset);
  const bool byteAddressed = writeAddressing == Addressing::chain4 || writeAddressing == Addressing::packed;
  chain4Spread_ = writeAddressing == Addressing::chain4 ? ~3u : 0;
  const uint32_t bankByte = LinearByteOf(mapping_.writeOffset);
  byteBase_ = reinterpret_cast<uint8_t*>(memory_.data()) + (bankByte & (MemoryBytes() - 1));
  // A window that would run past the end of display memory takes the pipeline, which wraps.
  const bool fits = (mapping_.writeOffset & 3u) == 0 && bankByte < MemoryBytes() &&
                    LinearByteOf(windowSize_ - 1) < MemoryBytes() - bankByte;
  byteWindow_ = byteAddressed && windowStart_ == 0 && fits ? windowSize_ : 0;
  plainDirectLimit_ = 0;
  RenewPlainDirect();
  RenewByteStores();
  for (unsigned low = 0; low < 4; ++low) {
    switch (writeAddressing) {
      case Addressing::planar: addressPlanes_[low] = ~0u; break;
      case Addressing::chain4:
      case Addressing::packed: addressPlanes_[low] = 0xFFu << (8 * low); break;
      case Addressing::oddEven: addressPlanes_[low] = (low & 1u) ? 0xFF00FF00u : 0x00FF00FFu; break;
    }
  }
  for (unsigned oddEven = 0; oddEven < 2; ++oddEven) {
    const Addressing addressing = ReadAddressing(oddEven != 0);
    readRules_[oddEven] = RuleFor(addressing, mapping_.readOffset);
    switch (addressing) {
      case Addressing::planar: readPlaneKeep_[oddEven] = 3, readPlaneFromAddress_[oddEven] = 0; break;
      case Addressing::chain4:
      case Addressing::packed: readPlaneKeep_[oddEven] = 0, readPlaneFromAddress_[oddEven] = 3; break;
      case Addressing::oddEven: readPlaneKeep_[oddEven] = 2, readPlaneFromAddress_[oddEven] = 1; break;
    }
  }
}

template <unsigned Function>
inline uint32_t VideoAdapter::Alu(uint32_t data) const {
  if constexpr (Function == 1) return data & latch_;
  if constexpr (Function == 2) return data | latch_;
  if constexpr (Function == 3) return data ^ latch_;
  return data;
}

template <unsigned Function>
inline uint32_t VideoAdapter::Combine(uint32_t data, uint32_t mask) const {
  return (Alu<Function>(data) & mask) | (latch_ & ~mask);
}

// One dispatch on write mode and ALU function together.
inline uint32_t VideoAdapter::WritePipeline(uint8_t value) const {
  const uint32_t bitMask = Replicate(graphics_.Written(vga::grBitMask));
  const auto modeZeroData = [this, value] {
    return (Replicate(Rotate(value)) & ~enableSetReset_) | (setReset_ & enableSetReset_);
  };
  const auto modeThreeMask = [this, value, bitMask] { return bitMask & Replicate(Rotate(value)); };
  const unsigned operation = writeOperations_[vga::Bits<0, 2>(graphics_.Written(vga::grMode))];
  // Write mode 2 with the plain replace function is the planar pixel path: tested first.
  if (operation == 0x8) [[likely]] return Combine<0>(ExpandPlanes(value), bitMask);
  switch (operation) {
    case 0x0: return Combine<0>(modeZeroData(), bitMask);
    case 0x1: return Combine<1>(modeZeroData(), bitMask);
    case 0x2: return Combine<2>(modeZeroData(), bitMask);
    case 0x3: return Combine<3>(modeZeroData(), bitMask);
    case 0x9: return Combine<1>(ExpandPlanes(value), bitMask);
    case 0xA: return Combine<2>(ExpandPlanes(value), bitMask);
    case 0xB: return Combine<3>(ExpandPlanes(value), bitMask);
    case 0xC: return Combine<0>(setReset_, modeThreeMask());
    case 0xD: return Combine<1>(setReset_, modeThreeMask());
    case 0xE: return Combine<2>(setReset_, modeThreeMask());
    case 0xF: return Combine<3>(setReset_, modeThreeMask());
    default: return latch_;  // write mode 1
  }
}

inline uint8_t VideoAdapter::ReadMemory(uint32_t address) {
  const uint8_t mode = graphics_.Written(vga::grMode);
  const unsigned oddEven = vga::Bits<4, 1>(mode);
  const AccessRule& rule = readRules_[oddEven];
  unsigned plane = vga::Bits<0, 2>(graphics_.Written(vga::grReadMapSelect));
  if (address < rule.directLimit) [[likely]] {
    latch_ = Load(address);
  } else {
    uint32_t a = address - windowStart_;
    if (a >= windowSize_) return 0xFF;
    a += rule.bankOffset;
    latch_ = Load(((a & rule.offsetAnd) >> rule.offsetShift) & planeMask_);
    plane = (plane & readPlaneKeep_[oddEven]) | (a & readPlaneFromAddress_[oddEven]);
  }
  if (!(mode & vga::modeReadMode1)) return static_cast<uint8_t>(latch_ >> (8 * plane));
  const uint32_t differ = (latch_ ^ colorCompare_) & colorDontCare_;
  return static_cast<uint8_t>(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

// Forced inline, as pc::Pokeb: the pixel loops are made of these writes.
[[gnu::always_inline]] inline void VideoAdapter::WriteMemory(uint32_t address, uint8_t value) {
  // One byte of one plane, as a super-VGA pixel is written.
  if (address < packedStoreLimit_) [[likely]] return StoreByte(address, value);
  // The plane offset is the address itself: each path its own copy of the plane write.
  if (address < plainDirectLimit_) [[likely]] return WritePlainDirect(address, value);
  if (address < writeRule_.directLimit) [[likely]] {
    if (RenewPlainDirect()) return WritePlainDirect(address, value);
    return WritePlanes(address, ~0u, value);
  }
  if (address < byteWindow_ && RenewByteStores()) return StoreByte(LinearByteOf(address), value);
  uint32_t a = address - windowStart_;
  if (a >= windowSize_) return;
  a += writeRule_.bankOffset;
  WritePlanes(((a & writeRule_.offsetAnd) >> writeRule_.offsetShift) & planeMask_, addressPlanes_[a & 3u], value);
}

[[gnu::always_inline]] inline void VideoAdapter::WritePlainDirect(uint32_t offset, uint8_t value) {
  // A byte for a single plane, as an unchained 256-colour pixel is written, is one byte
  // store: no load of the word that the previous pixel has just stored.
  const unsigned mapMask = sequencer_.Written(vga::srMapMask) & 0x0Fu;
  if (onlyPlane_[mapMask] < 4) return StorePlaneByte(offset, onlyPlane_[mapMask], value);
  Merge(offset, Replicate(value), ExpandPlanes(mapMask));
}

[[gnu::always_inline]] inline void VideoAdapter::WritePlanes(uint32_t offset, uint32_t planes, uint8_t value) {
  Merge(offset, PlainWrite() ? Replicate(value) : WritePipeline(value), planes & ExpandPlanes(sequencer_.Written(vga::srMapMask)));
}

[[gnu::always_inline]] inline void VideoAdapter::Merge(uint32_t offset, uint32_t result, uint32_t planes) {
  // With every plane enabled the old word is not needed; sparing its load shortens the
  // store-to-load chain from one pixel to the next.
  Store(offset, planes == ~0u ? result : (result & planes) | (Load(offset) & ~planes));
}

}  // namespace pc
