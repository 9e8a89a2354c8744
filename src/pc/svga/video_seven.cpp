// Video Seven HT216. Writing EAh to SR06 enables the extension registers SR80h-SRFFh, AEh
// disables them; SR06 reads 01h when they are enabled and 00h when not. CR1F reads the
// identification EAh XOR CR0C. Banks ("method 1"): bank bit 0 in SR F9h bit 0, bank bit 1
// in Miscellaneous Output bit 5, bank bits 2-3 in SR F6h bits 0-1 (write) and 2-3 (read);
// SR FCh bit 2 turns 256-colour paging on (bit 1, the 64K/128K page size, acts only with
// it; the BIOS's 640 x 480 x 256 mode uses 64K pages) [VGADOC VIDEO7 3C4h idx 6/F6h/F9h/FCh,
// "Bank Select"]. SR8F/SR8E hold the chip version, 776xh on the HT216 [VGADOC VIDEO7 idx
// 8Eh, "ID Video 7"]. SR0B is the CA1 pin register; its level is not documented, so it reads 00h
// unless the variant ties the pin high.
#include <array>

#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint8_t extensionControl = 0x06, pinRegister = 0x0B, identification = 0x1F;
constexpr uint8_t bankLow = 0xF9, bankHigh = 0xF6, compatibility = 0xFC;
constexpr uint8_t versionMinor = 0x8E, versionMajor = 0x8F;
constexpr uint8_t enableKey = 0xEA, disableKey = 0xAE, paging256 = 0x04;
constexpr uint16_t ht216RevisionD = 0x7763;

class Video7 final : public SuperVgaChip {
 public:
  Video7(uint32_t defaultMemoryKB, Video7Variant variant) : SuperVgaChip(defaultMemoryKB), variant_(variant) {}

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    if (file == RegisterFileId::crtc) return index == identification;
    return file == RegisterFileId::sequencer && (index == extensionControl || index == pinRegister || index >= 0x80);
  }

  void WriteIndexed(RegisterFileId file, uint8_t index, uint8_t value) override {
    if (file != RegisterFileId::sequencer) return;
    if (index == extensionControl) {
      if (value == enableKey) enabled_ = true;
      if (value == disableKey) enabled_ = false;
    } else if (index == pinRegister) {
      pin_ = value & 0x01;
    } else if (enabled_ && index != versionMinor && index != versionMajor) {
      extended_[index - 0x80] = value;
    }
  }

  uint8_t ReadIndexed(RegisterFileId file, uint8_t index) override {
    if (file == RegisterFileId::crtc) return Core().Crtc()[vga::crStartAddressHigh] ^ enableKey;
    if (index == extensionControl) return enabled_ ? 0x01 : 0x00;
    if (index == pinRegister) return static_cast<uint8_t>(pin_ | (variant_ == Video7Variant::pinHigh ? 0x02 : 0x00));
    if (!enabled_) return 0x00;
    if (index == versionMajor) return static_cast<uint8_t>(ht216RevisionD >> 8);
    if (index == versionMinor) return static_cast<uint8_t>(ht216RevisionD);
    return extended_[index - 0x80];
  }

 private:
  uint8_t Extended(uint8_t index) const { return extended_[index - 0x80]; }

  Banks BankOffsets() const override {
    const uint32_t low = (Extended(bankLow) & 0x01u) | ((Core().Misc() & vga::miscOddEvenPage) != 0 ? 2u : 0u);
    const uint8_t high = Extended(bankHigh);
    return {(low | (high & 0x0Cu)) * bank64KB, (low | (high & 0x03u) << 2) * bank64KB};
  }
  bool Banking() const override { return (Extended(compatibility) & paging256) != 0 && SuperVgaChip::Banking(); }
  uint8_t PackedModeNumber() const override { return 0; }
  void EnterPackedMode(VideoBios& bios) override {
    bios.Out(0x3C4, extensionControl, enableKey);
    bios.Out(0x3C4, compatibility, paging256);
    SelectBank(bios, 0);
  }
  void LeavePackedMode(VideoBios& bios) override {
    bios.Out(0x3C4, extensionControl, enableKey);
    bios.Out(0x3C4, compatibility, 0x00);
    SelectBank(bios, 0);
    bios.Out(0x3C4, extensionControl, disableKey);
  }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(0x3C4, bankLow, static_cast<uint8_t>(bank & 1));
    const auto high = static_cast<uint8_t>((bank >> 2) & 0x03);
    bios.Out(0x3C4, bankHigh, static_cast<uint8_t>(high | high << 2));
    const uint8_t misc = bios.In(0x3CC);
    bios.Out(0x3C2, static_cast<uint8_t>((misc & ~vga::miscOddEvenPage) | ((bank & 2) != 0 ? vga::miscOddEvenPage : 0)));
  }
  uint32_t BankCount() const override { return 16; }

  // AX = 6F00h identifies the BIOS ("V7" in BX), AX = 6F05h sets a mode (BL; 67h is
  // 640 x 480 x 256), AX = 6F07h reports the memory in 256 KB blocks [VGADOC VIDEO7 106F00/05/07].
  bool Extension(Registers& registers, VideoBios& bios) override {
    if (variant_ == Video7Variant::noBios || registers.ah() != 0x6F) return false;
    switch (registers.al()) {
      case 0x00:
        registers.bx = 0x5637;
        return true;
      case 0x05:
        if (registers.bl() == 0x67) {
          SetPackedMode(bios, 0x67, true);
        } else if (vga::FindVgaMode(registers.bl()) != nullptr) {
          LeavePackedMode(bios);
          bios.SetStandardMode(registers.bl(), true);
        }
        return true;
      case 0x07:
        registers.ax = static_cast<uint16_t>((MemoryKB() / 256) << 8 | 0x6F);
        registers.bx = ht216RevisionD;  // SR8F, SR8E
        registers.cx = 0x0000;
        return true;
      default:
        return true;
    }
  }

  Video7Variant variant_;
  bool enabled_ = false;
  uint8_t pin_ = 0x00;
  std::array<uint8_t, 0x80> extended_{};
};

}  // namespace

std::unique_ptr<Chipset> MakeVideo7(uint32_t defaultMemoryKB, Video7Variant variant) {
  return std::make_unique<Video7>(defaultMemoryKB, variant);
}

}  // namespace pc::svga
