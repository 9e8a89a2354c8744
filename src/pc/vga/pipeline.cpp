/*
 * Turns the adapter's register state into address rules and carries out the CPU writes that the
 * inline routes of the header leave over. Remap takes the chip mapping and the GR06 window, then
 * RecomputeAddressing derives the read and write rules, the byte window and, through
 * PlanWritePaths, the write routes. PipelineStore works out a single write from these rules, the
 * registers and the latches without storing it. The bulk stores must leave the same memory as such
 * single writes, and fall back to WriteRouted where no shortcut applies. With
 * VELMO_CHECK_WRITE_PATH defined, both ways are run and compared, and a difference aborts the
 * process.
 */
#include "pc/vga/pipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace pc {

using namespace vga;

namespace {

// Clearing the lowest set bit leaves 0 only for a power of two; 0 itself would pass that test, so
// it is excluded first.
bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Runs inside the constructor's initialiser list, so a bad size throws before memory_ is
// allocated. The power of two matters because offsets are wrapped with planeMask_ instead of a
// division.
uint32_t CheckedMemoryBytes(uint32_t memoryKB) {
  if (memoryKB < 64 || memoryKB > 4096 || !IsPowerOfTwo(memoryKB)) {
    throw std::invalid_argument("video memory of " + std::to_string(memoryKB) +
                                " KB: must be a power of two from 64 to 4096 KB");
  }
  return memoryKB * 1024;
}

}  // namespace

// ChipMapping is pure virtual here, so Remap cannot run during this construction: window, rules
// and routes stay at their member defaults until Remap is called on the finished object.
VgaPipeline::VgaPipeline(VideoFamily family, uint32_t memoryKB)
    : sequencer_(family == VideoFamily::ega ? egaSequencerRegisters : sequencerRegisters),
      graphics_(family == VideoFamily::ega ? egaGraphicsRegisters : graphicsRegisters),
      family_(family),
      memory_(CheckedMemoryBytes(memoryKB) / 4) {
  // One word holds four planes, so 256 KB gives 65536 words and a mask of FFFFh.
  planeMask_ = static_cast<uint32_t>(memory_.size()) - 1;
}

void VgaPipeline::Remap() {
  // The mapping and the window must both be set before RecomputeAddressing, which reads them.
  // Window starts are relative to A0000h, so 18000h stands for B8000h.
  mapping_ = ChipMapping();
  switch (Bits<2, 2>(graphics_[grMiscellaneous])) {
    case 0: windowStart_ = 0x00000; windowSize_ = 0x20000; break;
    case 1: windowStart_ = 0x00000; windowSize_ = 0x10000; break;
    case 2: windowStart_ = 0x10000; windowSize_ = 0x08000; break;
    default: windowStart_ = 0x18000; windowSize_ = 0x08000; break;
  }
  RecomputeAddressing();
}

// Chain-4 and packed addressing both take the plane from the low two address bits but differ in
// the offset: address 5 reaches plane 1 at offset 4 in chain-4 (5 & ~3) and at offset 1 when
// packed (5 >> 2).
VgaPipeline::AccessRule VgaPipeline::RuleFor(Addressing addressing, uint32_t bankOffset) const {
  AccessRule rule;
  rule.bankOffset = bankOffset;
  rule.offsetAnd = addressing == Addressing::chain4 ? ~3u : addressing == Addressing::oddEven ? ~1u : ~0u;
  rule.offsetShift = addressing == Addressing::packed ? 2 : 0;
  // The direct path skips planeMask_, so the whole window has to fit in a plane. A 64 KB window
  // needs 256 KB of memory; with 64 KB the mask is 3FFFh, directLimit stays 0 and accesses take
  // the wrapping path.
  const bool windowAtBase = windowStart_ == 0 && planeMask_ >= windowSize_ - 1;
  if (windowAtBase && addressing == Addressing::planar && bankOffset == 0) rule.directLimit = windowSize_;
  return rule;
}

// The order matters: LinearByteOf depends on chain4Spread_, and PlanWritePaths reads writeRule_,
// chain4Spread_ and byteWindow_, so all of these are set before they are used.
void VgaPipeline::RecomputeAddressing() {
  const Addressing writeAddressing = WriteAddressing();
  writeRule_ = RuleFor(writeAddressing, mapping_.writeOffset);
  const bool byteAddressed = writeAddressing == Addressing::chain4 || writeAddressing == Addressing::packed;
  chain4Spread_ = writeAddressing == Addressing::chain4 ? ~3u : 0;
  const uint32_t bankByte = LinearByteOf(mapping_.writeOffset);
  // The mask keeps the pointer inside display memory even for a bank beyond its end; such a bank
  // fails the fit test below, so no byte route uses the pointer then.
  byteBase_ = reinterpret_cast<uint8_t*>(memory_.data()) + (bankByte & (MemoryBytes() - 1));
  // A window that would run past the end of display memory takes the pipeline, which wraps.
  const bool fits = (mapping_.writeOffset & 3u) == 0 && bankByte < MemoryBytes() &&
                    LinearByteOf(windowSize_ - 1) < MemoryBytes() - bankByte;
  // A bank that is a multiple of 4 leaves the low address bits alone, so bank and address can be
  // converted to linear bytes separately and added. In chain-4, the last address FFFFh of a 64 KB
  // window is linear byte 3FFF3h, which just fits 256 KB with bank 0.
  byteWindow_ = byteAddressed && windowStart_ == 0 && fits ? windowSize_ : 0;
  PlanWritePaths();
  for (unsigned low = 0; low < 4; ++low) {
    switch (writeAddressing) {
      case Addressing::planar: addressPlanes_[low] = ~0u; break;
      case Addressing::chain4:
      case Addressing::packed: addressPlanes_[low] = 0xFFu << (8 * low); break;
      case Addressing::oddEven: addressPlanes_[low] = (low & 1u) ? 0xFF00FF00u : 0x00FF00FFu; break;
    }
  }
  // Both GR05 bit 4 cases are prepared, so a write to GR05 needs no recomputation. With odd/even
  // reads and GR04 = 2, an even address returns plane 2 and an odd one plane 3.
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
uint32_t VgaPipeline::Alu(uint32_t data) const {
  if constexpr (Function == 1) return data & latch_;
  if constexpr (Function == 2) return data | latch_;
  if constexpr (Function == 3) return data ^ latch_;
  return data;
}

template <unsigned Function>
uint32_t VgaPipeline::Combine(uint32_t data, uint32_t mask) const {
  // Bits cleared in the mask come from the latches, not from display memory, so a program has to
  // read the address first if it wants to keep them.
  return (Alu<Function>(data) & mask) | (latch_ & ~mask);
}

// One dispatch on write mode and ALU function together.
uint32_t VgaPipeline::WritePipeline(uint8_t value) const {
  const uint32_t bitMask = Replicate(graphics_.Written(vga::grBitMask));
  const auto modeZeroData = [this, value] {
    // Planes enabled in GR01 take their GR00 fill value, the others the rotated CPU byte.
    return (Replicate(Rotate(value)) & ~enableSetReset_) | (setReset_ & enableSetReset_);
  };
  // In write mode 3 the CPU byte only narrows the mask, and the colour is setReset_ whatever GR01
  // holds. With no rotation, bit mask F0h and value 3Ch leave mask 30h.
  const auto modeThreeMask = [this, value, bitMask] { return bitMask & Replicate(Rotate(value)); };
  // The number is write mode x 4 + function, so 4 to 7 are write mode 1 and end in the default
  // case. On the EGA, mode 3 is entered in the table as 0 to 3 and acts as mode 0.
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

uint32_t VgaPipeline::WriteThroughPipeline(uint32_t address, uint8_t value) {
  const auto [offset, word] = PipelineStore(address, value);
  if (offset != noWord) Store(offset, word);
  return offset;
}

// Leaves memory and latches untouched, which lets CheckedWrite ask for the expected word before
// the real write.
std::pair<uint32_t, uint32_t> VgaPipeline::PipelineStore(uint32_t address, uint8_t value) const {
  uint32_t a = address - windowStart_;
  // An address below the window wraps to a huge unsigned number, so one compare rejects both
  // sides. It comes before the bank is added, since the window limits the CPU address and not the
  // banked one.
  if (a >= windowSize_) return {noWord, 0};
  a += writeRule_.bankOffset;
  const uint32_t offset = ((a & writeRule_.offsetAnd) >> writeRule_.offsetShift) & planeMask_;
  // The address picks the candidate planes and the Map Mask narrows them. In odd/even mode, an
  // address with low bits 01 selects planes 1 and 3; Map Mask 3 leaves plane 1 alone.
  const uint32_t planes = addressPlanes_[a & 3u] & ExpandPlanes(sequencer_.Written(vga::srMapMask));
  return {offset, Merged(offset, WritePipeline(value), planes)};
}

void VgaPipeline::ZeroLinear(uint32_t start, uint32_t count) {
  ++writes_;
  for (uint32_t word = start / 4; word < (start + count) / 4;) {
    // Up to the end of display memory at a time, where the address wraps.
    const uint32_t first = word & planeMask_;
    // With 256 KB, clearing 20h bytes from 3FFF0h takes 4 words from FFFCh, then 4 words from 0.
    const uint32_t run = std::min((start + count) / 4 - word, planeMask_ + 1 - first);
    memory_.Zero(first, run);
    word += run;
  }
}

#ifdef VELMO_CHECK_WRITE_PATH
namespace {

[[noreturn]] void WritePathFault(const std::string& what) {
  std::fprintf(stderr, "write path fault: %s\n", what.c_str());
  std::abort();
}

}  // namespace

// The expected word is computed first because it depends on the old memory contents, which the
// routed write replaces.
void VgaPipeline::CheckedWrite(uint32_t address, uint8_t value) {
  const auto [offset, word] = PipelineStore(address, value);
  const uint32_t latches = latch_;
  const auto route = static_cast<unsigned>(LivePath().route);
  const uint32_t written = WriteRouted(address, value);
  const uint32_t stored = offset != noWord ? Load(offset) : 0;
  if (written != offset || stored != word || latch_ != latches) {
    WritePathFault("route " + std::to_string(route) + " at window address " + std::to_string(address) +
                   " left plane offset " + std::to_string(written) + " = " + std::to_string(stored) +
                   ", the pipeline offset " + std::to_string(offset) + " = " + std::to_string(word));
  }
}
#endif

#ifdef VELMO_CHECK_WRITE_PATH
// Does the single writes first as the reference, puts memory back, then runs the bulk store.
// Writes do not change the latches, so memory is all that has to be restored. Both snapshots copy
// the whole display memory on each call.
template <class Bulk, class ByteAt>
void VgaPipeline::CheckedBulk(const char* what, uint32_t address, uint32_t count, Bulk bulk, ByteAt byteAt) {
  const std::vector<PlaneWord> before(memory_.begin(), memory_.end());
  for (uint32_t i = 0; i < count; ++i) WriteThroughPipeline(address + i, byteAt(i));
  const std::vector<PlaneWord> expected(memory_.begin(), memory_.end());
  // Copying in place keeps the storage where it is, so words_ and byteBase_ stay valid.
  std::copy(before.begin(), before.end(), memory_.begin());
  bulk();
  if (!std::equal(expected.begin(), expected.end(), memory_.begin())) {
    WritePathFault(std::string(what) + " of " + std::to_string(count) + " bytes at " + std::to_string(address));
  }
}

void VgaPipeline::FillMemory(uint32_t address, uint8_t value, uint32_t count) {
  CheckedBulk("fill", address, count, [&] { FillInBulk(address, value, count); }, [&](uint32_t) { return value; });
}

void VgaPipeline::CopyMemory(uint32_t address, const uint8_t* source, uint32_t count) {
  CheckedBulk("copy", address, count, [&] { CopyInBulk(address, source, count); }, [&](uint32_t i) { return source[i]; });
}

void VgaPipeline::FillWords(uint32_t address, uint16_t word, uint32_t count) {
  CheckedBulk("word fill", address, 2 * count, [&] { FillWordsInBulk(address, word, count); },
              [&](uint32_t i) { return static_cast<uint8_t>(word >> (8 * (i & 1u))); });
}
#else
void VgaPipeline::FillMemory(uint32_t address, uint8_t value, uint32_t count) { FillInBulk(address, value, count); }

void VgaPipeline::CopyMemory(uint32_t address, const uint8_t* source, uint32_t count) {
  CopyInBulk(address, source, count);
}

void VgaPipeline::FillWords(uint32_t address, uint16_t word, uint32_t count) { FillWordsInBulk(address, word, count); }
#endif

void VgaPipeline::FillInBulk(uint32_t address, uint8_t value, uint32_t count) {
  ++writes_;
  const uint32_t end = address + count;
  // No test of the write mode is needed: WritePipeline settles mode, function, bit mask and
  // latches once for the whole run.
  if (end <= writeRule_.directLimit && sequencer_[srMapMask] == 0x0F) {
    // Planar offsets as they stand, every plane written: no read of the latches comes
    // between the writes, so each word takes the same value.
    std::fill(memory_.begin() + address, memory_.begin() + end, PlaneWord{WritePipeline(value)});
    return;
  }
  if (ByteRouted(address, count) && LivePath().route == WriteRoute::packedByte) {
    std::memset(byteBase_ + address, value, count);
    return;
  }
  if (ByteRouted(address, count)) {
    // In chain-4, four addresses from a multiple of 4 on are four bytes in a row.
    for (uint32_t a = address; a != end;) {
      // Filling 7 bytes from address 6 stores 6 and 7 singly, 8 to 11 together at linear byte 32,
      // and 12 singly at 48.
      if ((a & 3u) == 0 && end - a >= 4) {
        std::memset(byteBase_ + LinearByteOf(a), value, 4);
        a += 4;
      } else {
        StoreByte(LinearByteOf(a++), value);
      }
    }
    return;
  }
  for (uint32_t a = address; a != end; ++a) WriteRouted(a, value);
}

void VgaPipeline::ReadLinearBytes(uint32_t address, uint8_t* out, uint32_t count) const {
  // The planes of a word sit in memory as its bytes in order (as byteBase_ takes them), so
  // linear bytes run on contiguously up to the wrap.
  const auto* bytes = reinterpret_cast<const uint8_t*>(memory_.data());
  // Plane mask FFFFh becomes byte mask 3FFFFh. A count above the memory size goes round and reads
  // the same bytes again.
  const uint32_t mask = planeMask_ * 4 + 3;
  while (count > 0) {
    const uint32_t at = address & mask;
    const uint32_t run = std::min(count, mask - at + 1);
    std::memcpy(out, bytes + at, run);
    out += run;
    address += run;
    count -= run;
  }
}

void VgaPipeline::CopyInBulk(uint32_t address, const uint8_t* source, uint32_t count) {
  ++writes_;
  if (ByteRouted(address, count) && LivePath().route == WriteRoute::packedByte) {
    // memcpy requires that source does not overlap the display memory written here.
    std::memcpy(byteBase_ + address, source, count);
    return;
  }
  if (ByteRouted(address, count)) {
    // Chain-4 leaves a gap of 12 bytes after each group of four, so one memcpy cannot cover the
    // run.
    for (uint32_t i = 0; i < count; ++i) StoreByte(LinearByteOf(address + i), source[i]);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) WriteRouted(address + i, source[i]);
}

void VgaPipeline::FillWordsInBulk(uint32_t address, uint16_t word, uint32_t count) {
  ++writes_;
  const auto low = static_cast<uint8_t>(word), high = static_cast<uint8_t>(word >> 8);
  if (low == high) return FillInBulk(address, low, 2 * count);
  // Odd/even addressing with plain writes from an even address (the text screen): both
  // bytes of a word land in one plane offset, the low byte in the even planes.
  const bool plain = bytesAltered_ == 0 && Bits<0, 2>(graphics_.Written(grMode)) == 0 &&
                     graphics_.Written(grBitMask) == 0xFFu;
  const uint32_t a = address - windowStart_;
  // An even address and an even bank keep both bytes of a word at one plane offset. The test a <
  // windowSize_ has to precede the subtraction, which would otherwise wrap; a run that leaves the
  // window goes through the single writes below.
  if (plain && WriteAddressing() == Addressing::oddEven && (address & 1u) == 0 && (writeRule_.bankOffset & 1u) == 0 &&
      a < windowSize_ && 2 * count <= windowSize_ - a) {
    const uint32_t planes = (addressPlanes_[0] | addressPlanes_[1]) & ExpandPlanes(sequencer_.Written(srMapMask));
    // Word 0741h gives 07410741h: 41h for planes 0 and 2, 07h for planes 1 and 3. With Map Mask 3
    // only planes 0 and 1 take it, and Merged keeps the other two.
    const uint32_t result = (Replicate(low) & addressPlanes_[0]) | (Replicate(high) & addressPlanes_[1]);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t offset = ((a + writeRule_.bankOffset + 2 * i) & ~1u) & planeMask_;
      Store(offset, Merged(offset, result, planes));
    }
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    WriteRouted(address + 2 * i, low);
    WriteRouted(address + 2 * i + 1, high);
  }
}

}  // namespace pc
