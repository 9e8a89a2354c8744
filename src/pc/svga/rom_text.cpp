// A plain VGA whose BIOS ROM happens to carry the text "31" at offset 40h, where ATI's
// ROMs have it: no extension registers, no modes beyond IBM's.
#include "pc/svga/chips.h"

namespace pc::svga {

namespace {

class RomText31 final : public Chipset {
 public:
  explicit RomText31(uint32_t defaultMemoryKB) : defaultMemoryKB_(defaultMemoryKB) {}
  uint32_t DefaultMemoryKB() const override { return defaultMemoryKB_; }
  void FillRom(std::span<uint8_t> rom) const override {
    rom[0x40] = '3';
    rom[0x41] = '1';
  }

 private:
  uint32_t defaultMemoryKB_;
};

}  // namespace

std::unique_ptr<Chipset> MakeRomText31(uint32_t defaultMemoryKB) { return std::make_unique<RomText31>(defaultMemoryKB); }

}  // namespace pc::svga
