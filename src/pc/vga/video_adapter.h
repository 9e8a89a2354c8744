// The display adapter: an IBM-compatible VGA (or EGA) core with its display memory,
// optionally extended by a super-VGA chipset (chipset.h). It decodes ports 3B0h-3DFh
// and CPU accesses to A0000h-BFFFFh. The memory pipeline and the sequencer and graphics
// controller, which the CPU's per-pixel traffic reaches, are its base (pipeline.h); here
// are the CRTC, the attribute controller, the DAC, the other ports and the chipset.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "pc/port_bus.h"
#include "pc/vga/attribute_controller.h"
#include "pc/vga/chipset.h"
#include "pc/vga/crt_controller.h"
#include "pc/vga/dac.h"
#include "pc/vga/misc_output.h"
#include "pc/vga/pipeline.h"

namespace pc {

class VideoAdapter final : public VgaPipeline {
 public:
  // memoryKB: a power of two, 64 to 4096.
  VideoAdapter(VideoFamily family, uint32_t memoryKB, PortBus& bus, std::unique_ptr<Chipset> chipset);

  Chipset* Chip() const { return chip_.get(); }

  uint8_t ReadPort(uint16_t port) override;

  // Inspection without side effects (tests, scan-out, chipset models).
  const vga::CrtcRegisters& Crtc() const { return crtc_; }
  const vga::AttributeRegisters& Attribute() const { return attribute_; }
  uint8_t AttributeIndexByte() const { return attributeIndex_; }
  bool AttributeFlipFlopData() const { return attributeFlipFlop_; }
  const vga::Dac& Palette() const { return dac_; }
  uint8_t Misc() const { return misc_; }

  // Packed 8-bit geometry from the CRTC: (CR01 + 1) x 8 pixels per row, the displayed
  // lines divided by the lines per row, CR13 x 8 bytes per row, start = CR0C:CR0D x 4.
  PackedDisplay DefaultPackedDisplay() const;

 private:
  // The core's own register of an index no chip claims.
  void WriteStandard(RegisterFileId file, uint8_t index, uint8_t value);
  uint8_t ReadStandard(RegisterFileId file, uint8_t index) const;

  void WriteCrtc(uint8_t index, uint8_t value);
  void WriteAttribute(uint8_t index, uint8_t value);
  void WritePortOther(uint16_t port, uint8_t value) override;
  void WriteChipPort(uint16_t port, uint8_t value);
  void WriteChipIndexed(RegisterFileId file, uint8_t index, uint8_t value);
  void WriteExtension(RegisterFileId file, uint8_t index, uint8_t value) override;
  BankMapping ChipMapping() const override;
  uint8_t ReadIndexed(RegisterFileId file, uint8_t index);
  bool ChipClaims(RegisterFileId file, uint8_t index) const {
    return chipIndexes_[static_cast<unsigned>(file)][index];
  }
  bool ColorIo() const { return (misc_ & vga::miscColorIo) != 0; }

  PortBus& bus_;
  std::unique_ptr<Chipset> chip_;
  std::array<bool, PortBus::videoLast - PortBus::videoFirst + 1> chipPorts_{};
  std::array<std::bitset<256>, 4> chipIndexes_{};

  vga::CrtcRegisters crtc_;
  vga::AttributeRegisters attribute_;
  uint8_t attributeIndex_ = 0;
  bool attributeFlipFlop_ = false;  // false: the next 3C0h write is an index
  vga::Dac dac_;
  uint8_t misc_ = vga::miscResetValue;
  uint8_t featureControl_ = 0;
  uint8_t retraceToggle_ = 0;
};

}  // namespace pc
