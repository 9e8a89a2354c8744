// The part of the display adapter that the CPU's per-pixel traffic reaches: the sequencer
// and graphics controller with their index/data ports, display memory, the latches and
// the route a CPU write takes. Its hot paths are inline, so that the program's register
// and display-memory accesses compile down to the stores themselves; the rest of the
// adapter (video_adapter.h) sits behind the virtual calls below, and an edit there does
// not recompile the program.
//
// Display memory holds the four planes interleaved: the 32-bit word at plane offset o
// holds plane p's byte in bits 8p..8p+7, so a latch load or store is one 32-bit access and
// the linear byte address of a packed 8-bit pixel is simply 4o + p.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "pc/port_bus.h"
#include "pc/vga/graphics_controller.h"
#include "pc/vga/sequencer.h"
#include "pc/zeroed_array.h"

namespace pc {

// The register set a board is built on.
enum class VideoFamily { ega, vga };

enum class RegisterFileId : uint8_t { sequencer, graphics, crtc, attribute };

// Where a super-VGA chip puts CPU accesses (chipset.h).
struct BankMapping {
  uint32_t readOffset = 0;   // bytes added to CPU reads inside the window
  uint32_t writeOffset = 0;  // bytes added to CPU writes inside the window
  bool packed = false;       // linear addressing of display memory
  bool operator==(const BankMapping&) const = default;
};

class VgaPipeline : public PortDevice {
 public:
  static constexpr uint32_t windowBase = 0xA0000, windowBytes = 0x20000;

  bool IsEga() const { return family_ == VideoFamily::ega; }

  // Ports 3B0h-3DFh: the sequencer and graphics controller here, the others in the adapter.
  void WritePort(uint16_t port, uint8_t value) final;

  // CPU accesses; address is relative to A0000h (0 .. 1FFFFh).
  uint8_t ReadMemory(uint32_t address);
  void WriteMemory(uint32_t address, uint8_t value);
  // Zero linear display-memory bytes start .. start + count - 1 (both multiples of 4,
  // wrapped at the memory size): what a BIOS clear through the window leaves in a packed
  // mode with write mode 0 and every plane enabled, without the per-byte pipeline.
  void ZeroLinear(uint32_t start, uint32_t count);
  // String stores, carried out in bulk where the write route allows, leaving what the
  // writes one by one leave: count writes of value at address, address + 1, ...;
  // count writes of the bytes of source there; count 16-bit writes of word (low byte
  // first) at address, address + 2, ...
  void FillMemory(uint32_t address, uint8_t value, uint32_t count);
  void CopyMemory(uint32_t address, const uint8_t* source, uint32_t count);
  void FillWords(uint32_t address, uint16_t word, uint32_t count);

  // Inspection without side effects (tests, scan-out, chipset models).
  const vga::SequencerRegisters& Sequencer() const { return sequencer_; }
  const vga::GraphicsRegisters& Graphics() const { return graphics_; }
  uint32_t Latches() const { return latch_; }
  uint32_t MemoryBytes() const { return static_cast<uint32_t>(memory_.size() * 4); }
  uint8_t PlaneByte(unsigned plane, uint32_t offset) const {
    return static_cast<uint8_t>(memory_[offset & planeMask_].planes >> (8 * (plane & 3u)));
  }
  // Linear display-memory byte (4 x plane offset + plane), wrapped at the memory size.
  uint8_t LinearByte(uint32_t address) const { return PlaneByte(address & 3u, address >> 2); }
  // count linear bytes from address on into out, as many LinearByte reads would give them.
  void ReadLinearBytes(uint32_t address, uint8_t* out, uint32_t count) const;
  BankMapping CurrentMapping() const { return mapping_; }
  // How many CPU writes (port writes, memory writes, string stores) the adapter has taken:
  // a host that sees the same count again knows the screen has not changed since.
  uint64_t Writes() const { return writes_; }

 protected:
  // memoryKB: a power of two, 64 to 4096.
  VgaPipeline(VideoFamily family, uint32_t memoryKB);

  enum class Addressing : unsigned { planar, chain4, oddEven, packed };

  // The one place where decoded state follows the registers.
  void UpdateDerived(RegisterFileId file, uint8_t index);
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
  // Takes the chip's mapping and the GR06 window.
  void Remap();

  vga::SequencerRegisters sequencer_;
  vga::GraphicsRegisters graphics_;

 private:
  // The rest of the adapter: the other ports, the chip's sequencer and graphics
  // controller indexes beyond the standard ones, the chip's bank mapping.
  virtual void WritePortOther(uint16_t port, uint8_t value) = 0;
  virtual void WriteExtension(RegisterFileId file, uint8_t index, uint8_t value) = 0;
  virtual BankMapping ChipMapping() const = 0;

  void WriteSequencer(uint8_t index, uint8_t value);
  void WriteGraphics(uint8_t index, uint8_t value);

  // The byte a read returns from the latches: plane's byte, or the colour compare.
  uint8_t FromLatches(uint8_t mode, unsigned plane) const;

  uint32_t Load(uint32_t offset) const { return words_[offset].planes; }
  void Store(uint32_t offset, uint32_t planes) { words_[offset].planes = planes; }
  // The linear display-memory byte of a chain-4 or packed address, from byteBase_: chain-4
  // puts byte A at plane offset A & ~3, so its linear byte 4 (A & ~3) + (A & 3) is A + 3 (A & ~3).
  uint32_t LinearByteOf(uint32_t a) const { return a + (a & chain4Spread_) * 3; }
  // Plane p of a word is its byte p in memory (little-endian words).
  static_assert(std::endian::native == std::endian::little);
  void StorePlaneByte(uint32_t offset, unsigned plane, uint8_t value) {
    reinterpret_cast<uint8_t*>(words_)[4 * offset + plane] = value;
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

  // ---- How a CPU write is carried out ----
  // One route is live at a time. PlanWritePaths works out, when a register that changes
  // rarely changes (GR01, GR03, SR04, GR06, the Miscellaneous Output register, the
  // chipset's mapping), the route of each kind of write and the window addresses it
  // covers. LivePath picks among them at the write from the registers that change with
  // every pixel (GR05, GR08, SR02), so that writing one of those is a single store, and
  // after a run of register writes with constant values the compiler settles the route.
  enum class WriteRoute : uint32_t {
    pipeline,      // address decoding and the whole pipeline
    planes,        // the byte as it stands to the planes the Map Mask enables, at plane offset A
    writeModeTwo,  // write mode 2, replace, every plane enabled: the colour under the bit mask, the latches elsewhere
    packedByte,    // one byte at linear byte A from byteBase_
    chainedByte,   // one byte at the chain-4 linear byte of A from byteBase_
  };
  struct WritePath {
    WriteRoute route;
    uint32_t limit;  // window addresses below it take the route, the others the pipeline
  };
  static constexpr WritePath pipelinePath_{WriteRoute::pipeline, 0};
  void PlanWritePaths();
  WritePath LivePath() const;
  bool EveryPlane() const { return (sequencer_.Written(vga::srMapMask) & 0x0Fu) == 0x0Fu; }
  static constexpr uint32_t noWord = ~0u;
  // Each returns the plane offset whose word it changed, or noWord, for the checking build.
  uint32_t WriteRouted(uint32_t address, uint8_t value);
  // Out of line: the routes cover the writes of the pixel loops.
  [[gnu::cold]] uint32_t WriteThroughPipeline(uint32_t address, uint8_t value);
  // The plane offset of window address A (noWord outside the window) and the word the
  // pipeline leaves there, as {offset, word}.
  std::pair<uint32_t, uint32_t> PipelineStore(uint32_t address, uint8_t value) const;
  uint32_t WritePlanesAsTheyStand(uint32_t offset, uint8_t value);
  uint32_t WriteModeTwo(uint32_t offset, uint8_t value);
  uint32_t StoreByte(uint32_t linear, uint8_t value) {
    byteBase_[linear] = value;
    return static_cast<uint32_t>(byteBase_ + linear - reinterpret_cast<uint8_t*>(words_)) / 4;
  }
  // The word left at offset when the given planes take result and the others keep theirs.
  uint32_t Merged(uint32_t offset, uint32_t result, uint32_t planes) const {
    // With every plane enabled the old word is not needed; sparing its load shortens the
    // store-to-load chain from one pixel to the next.
    return planes == ~0u ? result : (result & planes) | (Load(offset) & ~planes);
  }
  void FillInBulk(uint32_t address, uint8_t value, uint32_t count);
  void CopyInBulk(uint32_t address, const uint8_t* source, uint32_t count);
  void FillWordsInBulk(uint32_t address, uint16_t word, uint32_t count);
  // Whether count bytes from window address on take the live byte route.
  bool ByteRouted(uint32_t address, uint32_t count) const {
    const WritePath path = LivePath();
    return (path.route == WriteRoute::packedByte || path.route == WriteRoute::chainedByte) && count <= path.limit &&
           address <= path.limit - count;
  }
#ifdef VELMO_CHECK_WRITE_PATH
  // Carries out the write by the live route and stops the process unless it stored exactly
  // what the pipeline stores.
  void CheckedWrite(uint32_t address, uint8_t value);
  // Carries out a bulk store and stops the process unless it left what the writes one by
  // one through the pipeline (byteAt(i) at address + i, i < count) leave.
  template <class Bulk, class ByteAt>
  void CheckedBulk(const char* what, uint32_t address, uint32_t count, Bulk bulk, ByteAt byteAt);
#endif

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

  // One word per plane offset. A struct of its own, so that the compiler knows a store to
  // display memory cannot change the adapter's decoded state (which stays in registers).
  struct PlaneWord {
    uint32_t planes = 0;
    friend bool operator==(const PlaneWord&, const PlaneWord&) = default;
  };
  ZeroedArray<PlaneWord> memory_;
  // Its first word, a plain member: the compiler tells it apart from display memory, which
  // it does not for the pointer inside ZeroedArray, and keeps it in a register across the
  // stores of a pixel loop.
  PlaneWord* words_ = memory_.data();
  uint32_t latch_ = 0;
  uint64_t writes_ = 0;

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
  uint32_t byteWindow_ = 0;
  uint32_t chain4Spread_ = 0;  // ~3 in chain-4, 0 when packed
  uint8_t* byteBase_ = nullptr;  // linear byte of window address 0, the bank added
  // What PlanWritePaths worked out: the route of write mode 0 with the whole bit mask (a
  // byte route when every plane is enabled), and the addresses below which write mode 2
  // takes its own (0: none, the pipeline).
  WritePath plainPath_ = pipelinePath_;
  uint32_t modeTwoLimit_ = 0;
};

// ---- Inline hot paths -------------------------------------------------------------

// The sequencer and graphics controller ports are always the core's, and their standard
// indexes too, so that a run of index/data writes with constant indexes compiles down to
// the register stores themselves: nothing on that path calls out of line. Ports outside
// 3B0h-3DFh reach the adapter only when its chipset claimed them.
inline void VgaPipeline::WritePort(uint16_t port, uint8_t value) {
  ++writes_;
  switch (port) {
    case 0x3C4: sequencer_.SetIndex(value); return;
    case 0x3C5: return WriteSequencer(sequencer_.Index(), value);
    case 0x3CE: graphics_.SetIndex(value); return;
    case 0x3CF: return WriteGraphics(graphics_.Index(), value);
    default: return WritePortOther(port, value);
  }
}

inline void VgaPipeline::WriteSequencer(uint8_t index, uint8_t value) {
  if (!vga::SequencerRegisters::Defined(index)) return WriteExtension(RegisterFileId::sequencer, index, value);
  sequencer_.Write(index, value);
  UpdateDerived(RegisterFileId::sequencer, index);
}

inline void VgaPipeline::WriteGraphics(uint8_t index, uint8_t value) {
  if (!vga::GraphicsRegisters::Defined(index)) return WriteExtension(RegisterFileId::graphics, index, value);
  graphics_.Write(index, value);
  UpdateDerived(RegisterFileId::graphics, index);
}

inline void VgaPipeline::UpdateDerived(RegisterFileId file, uint8_t index) {
  using namespace vga;
  if (file == RegisterFileId::graphics) {
    const uint8_t value = graphics_[index];
    switch (index) {
      case grSetReset: setReset_ = ExpandPlanes(value); return;
      case grEnableSetReset:
        enableSetReset_ = ExpandPlanes(value);
        bytesAltered_ = enableSetReset_ | graphics_[grDataRotate];
        return PlanWritePaths();
      case grColorCompare: colorCompare_ = ExpandPlanes(value); return;
      case grDataRotate: {
        rotateCount_ = Bits<0, 3>(value);
        const unsigned function = Bits<3, 2>(value);
        for (unsigned mode = 0; mode < 4; ++mode) writeOperations_[mode] = mode << 2 | function;
        if (IsEga()) writeOperations_[3] = function;  // the EGA has write modes 0-2 only
        bytesAltered_ = enableSetReset_ | value;
        return PlanWritePaths();
      }
      case grMiscellaneous: return Remap();
      case grColorDontCare: colorDontCare_ = ExpandPlanes(value); return;
      default: return;  // GR04, GR05 and GR08 are read as they stand
    }
  }
  if (file == RegisterFileId::sequencer && index == srMemoryMode) Remap();  // SR02 is read as it stands
}

// The rule of which write takes which route, for the registers that change rarely. The
// route of plain planar writes takes the Map Mask at each write; write mode 2's and the
// byte routes need every plane enabled, which LivePath checks.
inline void VgaPipeline::PlanWritePaths() {
  const bool asWritten = bytesAltered_ == 0;  // no set/reset, rotation or function
  const uint32_t direct = writeRule_.directLimit;
  plainPath_ = asWritten && direct != 0 ? WritePath{WriteRoute::planes, direct} : pipelinePath_;
  if (asWritten && byteWindow_ != 0) {
    plainPath_ = {chain4Spread_ != 0 ? WriteRoute::chainedByte : WriteRoute::packedByte, byteWindow_};
  }
  // Write mode 2 takes neither set/reset nor rotation: only the function matters.
  const bool replaces = vga::Bits<3, 2>(graphics_.Written(vga::grDataRotate)) == 0;
  modeTwoLimit_ = replaces ? direct : 0;
}

// The live route, from the registers that change with every pixel.
[[gnu::always_inline]] inline VgaPipeline::WritePath VgaPipeline::LivePath() const {
  const unsigned mode = vga::Bits<0, 2>(graphics_.Written(vga::grMode));
  if (mode == 2) return EveryPlane() ? WritePath{WriteRoute::writeModeTwo, modeTwoLimit_} : pipelinePath_;
  if (mode != 0 || graphics_.Written(vga::grBitMask) != 0xFFu) return pipelinePath_;
  if (plainPath_.route != WriteRoute::planes && !EveryPlane()) return pipelinePath_;
  return plainPath_;
}


inline uint8_t VgaPipeline::ReadMemory(uint32_t address) {
  const uint8_t mode = graphics_.Written(vga::grMode);
  const unsigned oddEven = vga::Bits<4, 1>(mode);
  const AccessRule& rule = readRules_[oddEven];
  unsigned plane = vga::Bits<0, 2>(graphics_.Written(vga::grReadMapSelect));
  // Every way through stores the latches, those outside the window as they were: so the
  // write after a read takes them from the read, not back from memory.
  uint32_t latches = latch_;
  bool inside = true;
  if (address < rule.directLimit) [[likely]] {
    latches = Load(address);
  } else {
    uint32_t a = address - windowStart_;
    inside = a < windowSize_;
    a += rule.bankOffset;
    if (inside) latches = Load(((a & rule.offsetAnd) >> rule.offsetShift) & planeMask_);
    plane = (plane & readPlaneKeep_[oddEven]) | (a & readPlaneFromAddress_[oddEven]);
  }
  latch_ = latches;
  return inside ? FromLatches(mode, plane) : 0xFF;
}

inline uint8_t VgaPipeline::FromLatches(uint8_t mode, unsigned plane) const {
  if (!(mode & vga::modeReadMode1)) return static_cast<uint8_t>(latch_ >> (8 * plane));
  const uint32_t differ = (latch_ ^ colorCompare_) & colorDontCare_;
  return static_cast<uint8_t>(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

// Forced inline, as pc::Pokeb: the pixel loops are made of these writes.
[[gnu::always_inline]] inline void VgaPipeline::WriteMemory(uint32_t address, uint8_t value) {
  ++writes_;
#ifdef VELMO_CHECK_WRITE_PATH
  CheckedWrite(address, value);
#else
  static_cast<void>(WriteRouted(address, value));
#endif
}

[[gnu::always_inline]] inline uint32_t VgaPipeline::WriteRouted(uint32_t address, uint8_t value) {
  const WritePath path = LivePath();
  if (address < path.limit) [[likely]] {
    // Write mode 2 follows a GR05 write, so its test is settled when the code is compiled;
    // the others are tested in the order of the work around them (a super-VGA pixel has
    // the least).
    const WriteRoute route = path.route;
    if (route == WriteRoute::packedByte) return StoreByte(address, value);
    if (route == WriteRoute::planes) return WritePlanesAsTheyStand(address, value);
    if (route == WriteRoute::chainedByte) return StoreByte(LinearByteOf(address), value);
    if (route == WriteRoute::writeModeTwo) return WriteModeTwo(address, value);
  }
  return WriteThroughPipeline(address, value);
}

[[gnu::always_inline]] inline uint32_t VgaPipeline::WriteModeTwo(uint32_t offset, uint8_t value) {
  const uint32_t bitMask = Replicate(graphics_.Written(vga::grBitMask));
  const uint32_t result = (latch_ & ~bitMask) | (ExpandPlanes(value) & bitMask);
  Store(offset, result);
  return offset;
}

[[gnu::always_inline]] inline uint32_t VgaPipeline::WritePlanesAsTheyStand(uint32_t offset, uint8_t value) {
  // A byte for a single plane, as an unchained 256-colour pixel is written, is one byte
  // store: no load of the word that the previous pixel has just stored.
  const unsigned mapMask = sequencer_.Written(vga::srMapMask) & 0x0Fu;
  if (onlyPlane_[mapMask] < 4) {
    StorePlaneByte(offset, onlyPlane_[mapMask], value);
  } else {
    Store(offset, Merged(offset, Replicate(value), ExpandPlanes(mapMask)));
  }
  return offset;
}

}  // namespace pc
