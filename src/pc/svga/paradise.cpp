// Paradise PVGA1A. Its extension registers sit in the graphics controller: PR0A (GR09,
// bank of window A in 4 KB units, added to CPU address bits 12-18), PR0B (GR0A), PR1
// (GR0B, memory size in bits 6-7), PR2-PR4 (GR0C-GR0E) and PR5 (GR0F, the lock: bits 0-2
// = 5 allow writes to PR0A-PR4, bit 4 written protects PR0A-PR4 from reads)
// [VGADOC PARADISE 3CEh idx 9-Fh]. PR5 reads back only bits 0-2; bits 3-7 read the
// configuration straps: bit 3 clear for an analog (VGA) display, bits 4-6 as strapped (0
// here, as 86Box reads them) and bit 7 set for a multisync monitor. PR0A acts on the CPU
// window in every memory map, the text window at B800h included.
#include <array>

#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint8_t pr0a = 0x09, pr1 = 0x0B, pr5 = 0x0F;
constexpr uint8_t unlockKey = 0x05, readProtect = 0x10, lockBits = 0x07, straps = 0x80;

class Paradise final : public SuperVgaChip {
 public:
  Paradise(uint32_t defaultMemoryKB, ParadiseVariant variant)
      : SuperVgaChip(defaultMemoryKB), variant_(variant), lock_(variant == ParadiseVariant::readProtected ? readProtect : 0x00) {}

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return file == RegisterFileId::graphics && index >= pr0a && index <= pr5;
  }

  void WriteIndexed(RegisterFileId, uint8_t index, uint8_t value) override {
    if (index == pr5) {
      lock_ = value;
    } else if (Unlocked()) {
      registers_[index - pr0a] = value;
    }
  }

  uint8_t ReadIndexed(RegisterFileId, uint8_t index) override {
    if (index == pr5) return static_cast<uint8_t>((lock_ & lockBits) | straps);
    if ((lock_ & readProtect) != 0 && !Unlocked()) return 0xFF;
    if (index == pr1) return static_cast<uint8_t>((registers_[pr1 - pr0a] & 0x3F) | MemorySizeBits());
    return registers_[index - pr0a];
  }

 private:
  bool Unlocked() const { return (lock_ & lockBits) == unlockKey; }
  uint8_t MemorySizeBits() const {
    const uint32_t memoryKB = MemoryKB();
    return memoryKB >= 1024 ? 0xC0 : memoryKB >= 512 ? 0x80 : 0x00;
  }

  Banks BankOffsets() const override {
    const uint32_t bank = (registers_[0] & 0x7Fu) * 0x1000u;  // bit 7 is kept but not decoded
    return {bank, bank};
  }
  bool Banking() const override { return true; }
  uint8_t PackedModeNumber() const override { return 0x5F; }
  void EnterPackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void LeavePackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  // The BIOS unlocks, selects the bank and locks again; the read-protected variant's BIOS
  // also sets the read-protect bit.
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(0x3CE, pr5, unlockKey);
    bios.Out(0x3CE, pr0a, static_cast<uint8_t>(bank * 16));
    bios.Out(0x3CE, pr5, variant_ == ParadiseVariant::readProtected ? readProtect : 0x00);
  }
  uint32_t BankCount() const override { return 8; }

  ParadiseVariant variant_;
  uint8_t lock_ = 0x00;
  std::array<uint8_t, 6> registers_{};  // PR0A, PR0B, PR1-PR4
};

}  // namespace

std::unique_ptr<Chipset> MakeParadise(uint32_t defaultMemoryKB, ParadiseVariant variant) {
  return std::make_unique<Paradise>(defaultMemoryKB, variant);
}

}  // namespace pc::svga
