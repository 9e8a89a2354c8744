// What the super-VGA chips modelled here have in common: linear ("packed") addressing of
// display memory in their chained 256-colour modes, a bank offset added to CPU accesses
// inside the window, a BIOS mode for 640 x 480 x 256 that clears the whole memory through
// the banks, and the chip's extension state put back by every standard mode set.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/pc.h"
#include "pc/vga/chipset.h"
#include "pc/vga/video_adapter.h"
#include "pc/vga/video_bios.h"

namespace pc::svga {

class SuperVgaChip : public Chipset {
 public:
  explicit SuperVgaChip(uint32_t defaultMemoryKB) : defaultMemoryKB_(defaultMemoryKB) {}

  uint32_t DefaultMemoryKB() const final { return defaultMemoryKB_; }
  BankMapping Mapping() const final;
  std::optional<PackedDisplay> PackedDisplayMode() const override;
  bool Int10(Registers& registers, VideoBios& bios) final;

 protected:
  struct Banks {
    uint32_t readBytes = 0, writeBytes = 0;
  };
  static constexpr uint32_t bank64KB = 0x10000;

  // The bank offsets the chip's registers select; asked only while the chip banks.
  virtual Banks BankOffsets() const = 0;
  // Whether the bank offsets apply now. Most chips bank only in their chained modes with
  // the 64 KB window at A000h.
  virtual bool Banking() const { return Chained() && Window64KB(); }
  // The AH = 00h mode number of the chip's 640 x 480 x 256 mode; 0 when it is set otherwise.
  virtual uint8_t PackedModeNumber() const = 0;
  // The chip's own registers for that mode, after the standard ones are loaded.
  virtual void EnterPackedMode(VideoBios& bios) = 0;
  // Puts the extension registers back as a standard mode set leaves them.
  virtual void LeavePackedMode(VideoBios& bios) = 0;
  // The chip's bank registers as its BIOS programs them for bank (64 KB units).
  virtual void SelectBank(VideoBios& bios, uint32_t bank) = 0;
  // Banks the chip's registers can reach (64 KB each).
  virtual uint32_t BankCount() const = 0;
  // BIOS functions beyond the mode set (identification, memory size).
  virtual bool Extension(Registers& /*registers*/, VideoBios& /*bios*/) { return false; }

  // The 640 x 480 x 256 mode, as the chip's BIOS sets it, recorded as mode; the memory is
  // cleared unless clearMemory is false (AL bit 7).
  void SetPackedMode(VideoBios& bios, uint8_t mode, bool clearMemory);
  // The BIOS functions of an Everex board built on this chip, boardModel as its BIOS
  // reports it (DX: model in bits 4-15, revision in bits 0-3).
  bool EverexBios(Registers& registers, VideoBios& bios, uint16_t boardModel);
  bool Chained() const;
  bool Window64KB() const;
  uint32_t MemoryKB() const { return Core().MemoryBytes() / 1024; }

 private:
  uint32_t defaultMemoryKB_;
};

}  // namespace pc::svga
