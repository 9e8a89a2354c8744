/*
 * Fills the emulated VGA screen with four coloured quarters through BIOS, ports and video memory.
 */
#include "emulated_screens.h"

#include "pc/pc.h"

namespace frontend_test {

void DrawQuarters() {
  pc::Registers mode;
  mode.ax = 0x0013;
  pc::Int10(mode);
  pc::Outportb(0x3C8, 1);
  for (const auto& entry : quarterDac) {
    for (uint8_t component : entry) pc::Outportb(0x3C9, component);
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Pixel (160, 100) gives 1 + 2 + 1 = 4, the white DAC entry.
      const uint8_t colour = static_cast<uint8_t>(1 + (y >= 100) * 2 + (x >= 160));
      pc::Pokeb(0xA000, static_cast<uint16_t>(y * 320 + x), colour);
    }
  }
}

}  // namespace frontend_test
