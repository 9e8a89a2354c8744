// Cirrus Logic CL-GD 610/620. CR1F reads the chip identification (CAh) XOR CR0C. Writing
// the identification to SR06 enables the extensions and writing it with its nibbles
// swapped disables them; SR06 reads 01h while they are enabled and 00h while not
// [VGADOC CIRRUS 3C4h idx 6, 3d4h idx 1Fh]. Its 256-colour modes are 640 x 400 and 512 x 480,
// so this model offers no 640 x 480 x 256 mode and no banks.
#include "pc/svga/chips.h"
#include "pc/vga/video_adapter.h"

namespace pc::svga {

namespace {

constexpr uint8_t extensionControl = 0x06, identification = 0x1F;
constexpr uint8_t chipIdentification = 0xCA;

class Cirrus final : public Chipset {
 public:
  explicit Cirrus(uint32_t defaultMemoryKB) : defaultMemoryKB_(defaultMemoryKB) {}
  uint32_t DefaultMemoryKB() const override { return defaultMemoryKB_; }

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return (file == RegisterFileId::sequencer && index == extensionControl) ||
           (file == RegisterFileId::crtc && index == identification);
  }
  void WriteIndexed(RegisterFileId file, uint8_t, uint8_t value) override {
    if (file != RegisterFileId::sequencer) return;
    if (value == chipIdentification) enabled_ = true;
    if (value == static_cast<uint8_t>(chipIdentification << 4 | chipIdentification >> 4)) enabled_ = false;
  }
  uint8_t ReadIndexed(RegisterFileId file, uint8_t) override {
    if (file == RegisterFileId::crtc) return Core().Crtc()[vga::crStartAddressHigh] ^ chipIdentification;
    return enabled_ ? 0x01 : 0x00;
  }

 private:
  uint32_t defaultMemoryKB_;
  bool enabled_ = false;
};

}  // namespace

std::unique_ptr<Chipset> MakeCirrus(uint32_t defaultMemoryKB) { return std::make_unique<Cirrus>(defaultMemoryKB); }

}  // namespace pc::svga
