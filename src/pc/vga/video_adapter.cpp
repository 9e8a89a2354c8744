/*
 * Routes CPU port and indexed register accesses either to an optional chipset or to the standard
 * EGA/VGA registers. The constructor asks the chipset once what it claims and keeps the answers in
 * tables, which later decide who handles an access. Port handlers narrow an access down to a
 * register file and index; standard registers then go through WriteStandard and ReadStandard,
 * which also hold the write protection and the refresh of derived state. Whenever the chipset
 * handles a read or write here, Remap follows, because its banking may have changed.
 */
#include "pc/vga/video_adapter.h"

namespace pc {

using namespace vga;

VideoAdapter::VideoAdapter(VideoFamily family, uint32_t memoryKB, PortBus& bus,
                           std::unique_ptr<Chipset> chipset)
    : VgaPipeline(family, memoryKB),
      bus_(bus),
      chip_(std::move(chipset)),
      crtc_(crtcRegisters),
      attribute_(family == VideoFamily::ega ? egaAttributeRegisters : attributeRegisters) {
  // Attach comes before the claim queries, so the chipset knows its adapter when it answers them.
  if (chip_) {
    chip_->Attach(*this);
    for (uint16_t port = PortBus::videoFirst; port <= PortBus::videoLast; ++port) {
      // These index and data ports of the sequencer and graphics registers stay with the core even
      // if the chipset claims them. It can still own single indexes behind them through
      // chipIndexes_.
      const bool core = port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF;
      chipPorts_[port - PortBus::videoFirst] = !core && chip_->ClaimsPort(port);
    }
    for (unsigned file = 0; file < chipIndexes_.size(); ++file) {
      const auto id = static_cast<RegisterFileId>(file);
      for (unsigned index = 0; index < 256; ++index) {
        // Defined sequencer and graphics indexes cannot be claimed: SR00-SR04 stay here, while
        // SR05 and up are open to the chipset. CRTC and attribute indexes have no such exclusion,
        // so there a claim can take over even a standard register.
        const bool core = (id == RegisterFileId::sequencer && SequencerRegisters::Defined(static_cast<uint8_t>(index))) ||
                          (id == RegisterFileId::graphics && GraphicsRegisters::Defined(static_cast<uint8_t>(index)));
        chipIndexes_[file][index] = !core && chip_->ClaimsIndex(id, static_cast<uint8_t>(index));
      }
    }
  }
  // The register files load their power-on values without passing through WriteStandard, so the
  // state derived from them has to be built once here.
  for (uint8_t index = 0; index < 9; ++index) UpdateDerived(RegisterFileId::graphics, index);
  for (uint8_t index = 0; index < 5; ++index) UpdateDerived(RegisterFileId::sequencer, index);
}

BankMapping VideoAdapter::ChipMapping() const { return chip_ ? chip_->Mapping() : BankMapping{}; }

void VideoAdapter::WritePortOther(uint16_t port, uint8_t value) {
  // A port below videoFirst wraps to a huge unsigned slot, so the single size comparison covers
  // both ends of the range before the table is indexed.
  const unsigned slot = port - PortBus::videoFirst;
  if (slot >= chipPorts_.size() || chipPorts_[slot]) return WriteChipPort(port, value);
  // The CRTC block answers at 3D0h-3DFh or 3B0h-3BFh, depending on ColorIo. An access to the
  // inactive block matches no case further down and ends as unclaimed.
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
      // One port serves index and data in turn: the flip-flop is clear for an index write and set
      // for the data write after it. The stored index keeps the palette address source bit, which
      // WriteAttribute and the scan-out test.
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
        // Bits 0 and 3 flip together on each read: from 00h, successive reads return 09h, 00h,
        // 09h.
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
      // Returns the index with its palette address source bit and leaves the flip-flop alone; only
      // an input status 1 read resets it.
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
  // The claim is tested first, so a claimed index does not meet the CR00-CR07 protection in
  // WriteStandard.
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
        // Merges the one unprotected bit into the old value: with CR07 at 1Fh, writing 00h stores
        // 0Fh.
        value = static_cast<uint8_t>((crtc_[crOverflow] & ~overflowLineCompare8) | (value & overflowLineCompare8));
      }
      crtc_.Write(index, value);
      break;
    case RegisterFileId::attribute:
      attribute_.Write(index, value);
      break;
  }
  // Must follow the store, so that derived state sees the new value. A write refused by the
  // protection returns earlier and changes nothing.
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

// Not const, unlike ReadStandard, because a read handled by the chipset may change its state.
// Unclaimed indexes outside the defined set read 00h.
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

// An index the chipset does not claim is dropped; it never falls back to the standard registers.
void VideoAdapter::WriteExtension(RegisterFileId file, uint8_t index, uint8_t value) {
  if (ChipClaims(file, index)) WriteChipIndexed(file, index, value);
}

void VideoAdapter::WriteChipIndexed(RegisterFileId file, uint8_t index, uint8_t value) {
  chip_->WriteIndexed(file, index, value);
  Remap();
}

// Derives a packed 8-bit layout from the standard CRTC registers. CR01 = 4Fh gives (79 + 1) * 8 /
// 2 = 320 pixels.
PackedDisplay VideoAdapter::DefaultPackedDisplay() const {
  PackedDisplay display;
  // An 8-bit pixel is two dots wide, as in the core's own 256-colour scan-out.
  display.width = (crtc_[crHorizontalDisplayEnd] + 1) * 8 / 2;
  const int overflow = crtc_[crOverflow];
  // CR07 supplies bits 8 and 9 of the last displayed line: CR12 = 8Fh with CR07 bit 1 set and bit
  // 6 clear gives 18Fh + 1 = 400 lines.
  const int lines = (crtc_[crVerticalDisplayEnd] | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
  const uint8_t maximumScanLine = crtc_[crMaximumScanLine];
  const int linesPerRow = (Bits<0, 5>(maximumScanLine) + 1) * ((maximumScanLine & 0x80) ? 2 : 1);
  // Rounds up so that a partly shown last row still counts. CR09 = 41h means 2 lines per row, so
  // 400 lines become 200 rows.
  display.height = (lines + linesPerRow - 1) / linesPerRow;
  // The offset register counts units of 8 bytes here, so 28h gives 320 bytes per row; the start
  // address below counts units of 4 bytes, so 0100h starts at byte 400h.
  display.pitchBytes = crtc_[crOffset] * 8u;
  display.startByte = (static_cast<uint32_t>(crtc_[crStartAddressHigh]) << 8 | crtc_[crStartAddressLow]) * 4u;
  return display;
}


}  // namespace pc
