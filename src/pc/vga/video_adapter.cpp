#include "pc/vga/video_adapter.h"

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

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

uint32_t CheckedMemoryBytes(uint32_t memoryKB) {
  if (memoryKB < 64 || memoryKB > 4096 || !IsPowerOfTwo(memoryKB)) {
    throw std::invalid_argument("video memory of " + std::to_string(memoryKB) +
                                " KB: must be a power of two from 64 to 4096 KB");
  }
  return memoryKB * 1024;
}

}  // namespace

VideoAdapter::VideoAdapter(VideoFamily family, uint32_t memoryKB, PortBus& bus,
                           std::unique_ptr<Chipset> chipset)
    : family_(family),
      bus_(bus),
      chip_(std::move(chipset)),
      sequencer_(family == VideoFamily::ega ? egaSequencerSpecs : sequencerSpecs),
      graphics_(family == VideoFamily::ega ? egaGraphicsSpecs : graphicsSpecs),
      crtc_(crtcSpecs),
      attribute_(family == VideoFamily::ega ? egaAttributeSpecs : attributeSpecs),
      memory_(CheckedMemoryBytes(memoryKB) / 4) {
  planeMask_ = static_cast<uint32_t>(memory_.size()) - 1;
  if (chip_) {
    chip_->Attach(*this);
    for (uint16_t port = PortBus::videoFirst; port <= PortBus::videoLast; ++port) {
      const bool core = port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF;
      chipPorts_[port - PortBus::videoFirst] = !core && chip_->ClaimsPort(port);
    }
    for (unsigned file = 0; file < chipIndexes_.size(); ++file) {
      const auto id = static_cast<RegisterFileId>(file);
      for (unsigned index = 0; index < 256; ++index) {
        const bool core = (id == RegisterFileId::sequencer && SequencerRegisters::Defined(static_cast<uint8_t>(index))) ||
                          (id == RegisterFileId::graphics && GraphicsRegisters::Defined(static_cast<uint8_t>(index)));
        chipIndexes_[file][index] = !core && chip_->ClaimsIndex(id, static_cast<uint8_t>(index));
      }
    }
  }
  for (uint8_t index = 0; index < 9; ++index) UpdateDerived(RegisterFileId::graphics, index);
  for (uint8_t index = 0; index < 5; ++index) UpdateDerived(RegisterFileId::sequencer, index);
}

void VideoAdapter::Remap() {
  mapping_ = chip_ ? chip_->Mapping() : BankMapping{};
  switch (Bits<2, 2>(graphics_[grMiscellaneous])) {
    case 0: windowStart_ = 0x00000; windowSize_ = 0x20000; break;
    case 1: windowStart_ = 0x00000; windowSize_ = 0x10000; break;
    case 2: windowStart_ = 0x10000; windowSize_ = 0x08000; break;
    default: windowStart_ = 0x18000; windowSize_ = 0x08000; break;
  }
  RecomputeAddressing();
}

void VideoAdapter::WritePortOther(uint16_t port, uint8_t value) {
  const unsigned slot = port - PortBus::videoFirst;
  if (slot >= chipPorts_.size() || chipPorts_[slot]) return WriteChipPort(port, value);
  const bool crtcHere = ColorIo() ? (port & 0xFFF0) == 0x3D0 : (port & 0xFFF0) == 0x3B0;
  if (crtcHere) {
    switch (port & 0x0F) {
      case 0x4: crtc_.SetIndex(value); return;
      case 0x5: return WriteCrtc(crtc_.Index(), value);
      case 0xA: featureControl_ = value; return;
      default: return bus_.WriteUnclaimed(port);
    }
  }
  switch (port) {
    case 0x3C0:
      if (attributeFlipFlop_) {
        WriteAttribute(attributeIndex_ & attributeIndexMask, value);
      } else {
        attributeIndex_ = static_cast<uint8_t>(value & (attributeIndexMask | paletteAddressSource));
      }
      attributeFlipFlop_ = !attributeFlipFlop_;
      return;
    case 0x3C2:
      misc_ = static_cast<uint8_t>(value & miscWritableMask);
      return Remap();
    case 0x3CA:
    case 0x3CC:
      // EGA graphics position registers: accepted, without effect on one-chip boards.
      if (IsEga()) return;
      break;
    default: break;
  }
  if (!IsEga()) {
    switch (port) {
      case 0x3C6: dac_.SetPixelMask(value); return;
      case 0x3C7: dac_.SetReadIndex(value); return;
      case 0x3C8: dac_.SetWriteIndex(value); return;
      case 0x3C9: dac_.WriteData(value); return;
      default: break;
    }
  }
  bus_.WriteUnclaimed(port);
}

uint8_t VideoAdapter::ReadPort(uint16_t port) {
  const unsigned slot = port - PortBus::videoFirst;
  if (slot >= chipPorts_.size() || chipPorts_[slot]) {
    const uint8_t value = chip_->ReadPort(port);
    Remap();  // some chips switch register banks on a read
    return value;
  }
  // The EGA's registers are write-only: they answer FFh.
  const uint8_t writeOnly = 0xFF;
  const bool crtcHere = ColorIo() ? (port & 0xFFF0) == 0x3D0 : (port & 0xFFF0) == 0x3B0;
  if (crtcHere) {
    switch (port & 0x0F) {
      case 0x4: return IsEga() ? writeOnly : crtc_.Index();
      case 0x5:
        // The EGA's CRTC reads back only the cursor location, as the 6845 does.
        if (IsEga() && crtc_.Index() != crCursorLocationHigh && crtc_.Index() != crCursorLocationLow) return writeOnly;
        return ReadIndexed(RegisterFileId::crtc, crtc_.Index());
      case 0xA:
        // Input status 1: resets the attribute flip-flop; display-enable and vertical
        // retrace alternate so that polling loops end.
        attributeFlipFlop_ = false;
        retraceToggle_ ^= 0x09;
        return retraceToggle_;
      default: return bus_.ReadUnclaimed(port);
    }
  }
  switch (port) {
    case 0x3C2: return 0x00;  // input status 0
    case 0x3C4: return IsEga() ? writeOnly : sequencer_.Index();
    case 0x3C5: return IsEga() ? writeOnly : ReadIndexed(RegisterFileId::sequencer, sequencer_.Index());
    case 0x3CE: return IsEga() ? writeOnly : graphics_.Index();
    case 0x3CF: return IsEga() ? writeOnly : ReadIndexed(RegisterFileId::graphics, graphics_.Index());
    default: break;
  }
  if (!IsEga()) {
    switch (port) {
      case 0x3C0: return attributeIndex_;
      case 0x3C1: return ReadIndexed(RegisterFileId::attribute, attributeIndex_ & attributeIndexMask);
      case 0x3C6: return dac_.PixelMask();
      case 0x3C7: return dac_.State();
      case 0x3C8: return dac_.WriteIndex();
      case 0x3C9: return dac_.ReadData();
      case 0x3CA: return featureControl_;
      case 0x3CC: return misc_;
      default: break;
    }
  }
  return bus_.ReadUnclaimed(port);
}

void VideoAdapter::WriteCrtc(uint8_t index, uint8_t value) {
  if (ChipClaims(RegisterFileId::crtc, index)) return WriteChipIndexed(RegisterFileId::crtc, index, value);
  WriteStandard(RegisterFileId::crtc, index, value);
}

void VideoAdapter::WriteAttribute(uint8_t index, uint8_t value) {
  if (ChipClaims(RegisterFileId::attribute, index)) return WriteChipIndexed(RegisterFileId::attribute, index, value);
  // While the display uses the palette (index bit 5 set) AR00-AR0F take no writes.
  if (index <= 0x0F && (attributeIndex_ & paletteAddressSource)) return;
  WriteStandard(RegisterFileId::attribute, index, value);
}

void VideoAdapter::WriteStandard(RegisterFileId file, uint8_t index, uint8_t value) {
  switch (file) {
    case RegisterFileId::sequencer:
      sequencer_.Write(index, value);
      break;
    case RegisterFileId::graphics:
      graphics_.Write(index, value);
      break;
    case RegisterFileId::crtc:
      // CR11 bit 7 protects CR00-CR07 on the VGA, all but the line compare bit 8 of CR07.
      if (!IsEga() && index <= crOverflow && (crtc_[crVerticalRetraceEnd] & retraceEndProtect)) {
        if (index != crOverflow) return;
        value = static_cast<uint8_t>((crtc_[crOverflow] & ~overflowLineCompare8) | (value & overflowLineCompare8));
      }
      crtc_.Write(index, value);
      break;
    case RegisterFileId::attribute:
      attribute_.Write(index, value);
      break;
  }
  UpdateDerived(file, index);
}

uint8_t VideoAdapter::ReadStandard(RegisterFileId file, uint8_t index) const {
  switch (file) {
    case RegisterFileId::sequencer: return sequencer_[index];
    case RegisterFileId::graphics: return graphics_[index];
    case RegisterFileId::crtc: return crtc_[index];
    case RegisterFileId::attribute: return attribute_[index];
  }
  return 0x00;
}

uint8_t VideoAdapter::ReadIndexed(RegisterFileId file, uint8_t index) {
  if (!ChipClaims(file, index)) return ReadStandard(file, index);
  const uint8_t value = chip_->ReadIndexed(file, index);
  Remap();
  return value;
}

void VideoAdapter::WriteChipPort(uint16_t port, uint8_t value) {
  chip_->WritePort(port, value);
  Remap();
}

void VideoAdapter::WriteExtension(RegisterFileId file, uint8_t index, uint8_t value) {
  if (ChipClaims(file, index)) WriteChipIndexed(file, index, value);
}

void VideoAdapter::WriteChipIndexed(RegisterFileId file, uint8_t index, uint8_t value) {
  chip_->WriteIndexed(file, index, value);
  Remap();
}

template <unsigned Function>
uint32_t VideoAdapter::Alu(uint32_t data) const {
  if constexpr (Function == 1) return data & latch_;
  if constexpr (Function == 2) return data | latch_;
  if constexpr (Function == 3) return data ^ latch_;
  return data;
}

template <unsigned Function>
uint32_t VideoAdapter::Combine(uint32_t data, uint32_t mask) const {
  return (Alu<Function>(data) & mask) | (latch_ & ~mask);
}

// One dispatch on write mode and ALU function together.
uint32_t VideoAdapter::WritePipeline(uint8_t value) const {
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

uint32_t VideoAdapter::WriteThroughPipeline(uint32_t address, uint8_t value) {
  const auto [offset, word] = PipelineStore(address, value);
  if (offset != noWord) Store(offset, word);
  return offset;
}

std::pair<uint32_t, uint32_t> VideoAdapter::PipelineStore(uint32_t address, uint8_t value) const {
  uint32_t a = address - windowStart_;
  if (a >= windowSize_) return {noWord, 0};
  a += writeRule_.bankOffset;
  const uint32_t offset = ((a & writeRule_.offsetAnd) >> writeRule_.offsetShift) & planeMask_;
  const uint32_t planes = addressPlanes_[a & 3u] & ExpandPlanes(sequencer_.Written(vga::srMapMask));
  return {offset, Merged(offset, WritePipeline(value), planes)};
}

void VideoAdapter::ZeroLinear(uint32_t start, uint32_t count) {
  for (uint32_t word = start / 4; word < (start + count) / 4;) {
    // Up to the end of display memory at a time, where the address wraps.
    const uint32_t first = word & planeMask_;
    const uint32_t run = std::min((start + count) / 4 - word, planeMask_ + 1 - first);
    std::fill_n(memory_.begin() + first, run, PlaneWord{});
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

void VideoAdapter::CheckedWrite(uint32_t address, uint8_t value) {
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
template <class Bulk, class ByteAt>
void VideoAdapter::CheckedBulk(const char* what, uint32_t address, uint32_t count, Bulk bulk, ByteAt byteAt) {
  const std::vector<PlaneWord> before(memory_.begin(), memory_.end());
  for (uint32_t i = 0; i < count; ++i) WriteThroughPipeline(address + i, byteAt(i));
  const std::vector<PlaneWord> expected(memory_.begin(), memory_.end());
  std::copy(before.begin(), before.end(), memory_.begin());
  bulk();
  if (!std::equal(expected.begin(), expected.end(), memory_.begin())) {
    WritePathFault(std::string(what) + " of " + std::to_string(count) + " bytes at " + std::to_string(address));
  }
}

void VideoAdapter::FillMemory(uint32_t address, uint8_t value, uint32_t count) {
  CheckedBulk("fill", address, count, [&] { FillInBulk(address, value, count); }, [&](uint32_t) { return value; });
}

void VideoAdapter::CopyMemory(uint32_t address, const uint8_t* source, uint32_t count) {
  CheckedBulk("copy", address, count, [&] { CopyInBulk(address, source, count); }, [&](uint32_t i) { return source[i]; });
}

void VideoAdapter::FillWords(uint32_t address, uint16_t word, uint32_t count) {
  CheckedBulk("word fill", address, 2 * count, [&] { FillWordsInBulk(address, word, count); },
              [&](uint32_t i) { return static_cast<uint8_t>(word >> (8 * (i & 1u))); });
}
#else
void VideoAdapter::FillMemory(uint32_t address, uint8_t value, uint32_t count) { FillInBulk(address, value, count); }

void VideoAdapter::CopyMemory(uint32_t address, const uint8_t* source, uint32_t count) {
  CopyInBulk(address, source, count);
}

void VideoAdapter::FillWords(uint32_t address, uint16_t word, uint32_t count) { FillWordsInBulk(address, word, count); }
#endif

void VideoAdapter::FillInBulk(uint32_t address, uint8_t value, uint32_t count) {
  const uint32_t end = address + count;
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

void VideoAdapter::CopyInBulk(uint32_t address, const uint8_t* source, uint32_t count) {
  if (ByteRouted(address, count) && LivePath().route == WriteRoute::packedByte) {
    std::memcpy(byteBase_ + address, source, count);
    return;
  }
  if (ByteRouted(address, count)) {
    for (uint32_t i = 0; i < count; ++i) StoreByte(LinearByteOf(address + i), source[i]);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) WriteRouted(address + i, source[i]);
}

void VideoAdapter::FillWordsInBulk(uint32_t address, uint16_t word, uint32_t count) {
  const auto low = static_cast<uint8_t>(word), high = static_cast<uint8_t>(word >> 8);
  if (low == high) return FillInBulk(address, low, 2 * count);
  // Odd/even addressing with plain writes from an even address (the text screen): both
  // bytes of a word land in one plane offset, the low byte in the even planes.
  const bool plain = bytesAltered_ == 0 && Bits<0, 2>(graphics_.Written(grMode)) == 0 &&
                     graphics_.Written(grBitMask) == 0xFFu;
  const uint32_t a = address - windowStart_;
  if (plain && WriteAddressing() == Addressing::oddEven && (address & 1u) == 0 && (writeRule_.bankOffset & 1u) == 0 &&
      a < windowSize_ && 2 * count <= windowSize_ - a) {
    const uint32_t planes = (addressPlanes_[0] | addressPlanes_[1]) & ExpandPlanes(sequencer_.Written(srMapMask));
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

PackedDisplay VideoAdapter::DefaultPackedDisplay() const {
  PackedDisplay display;
  // An 8-bit pixel is two dots wide, as in the core's own 256-colour scan-out.
  display.width = (crtc_[crHorizontalDisplayEnd] + 1) * 8 / 2;
  const int overflow = crtc_[crOverflow];
  const int lines = (crtc_[crVerticalDisplayEnd] | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
  const uint8_t maximumScanLine = crtc_[crMaximumScanLine];
  const int linesPerRow = (Bits<0, 5>(maximumScanLine) + 1) * ((maximumScanLine & 0x80) ? 2 : 1);
  display.height = (lines + linesPerRow - 1) / linesPerRow;
  display.pitchBytes = crtc_[crOffset] * 8u;
  display.startByte = (static_cast<uint32_t>(crtc_[crStartAddressHigh]) << 8 | crtc_[crStartAddressLow]) * 4u;
  return display;
}

}  // namespace pc
