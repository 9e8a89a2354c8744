// Miscellaneous Output register (write 3C2h; read 3CCh on a VGA only).
#pragma once

#include <cstdint>

namespace pc::vga {

constexpr uint8_t miscColorIo = 0x01;        // 1: CRTC and status at 3Dxh, 0: at 3Bxh
constexpr uint8_t miscRamEnable = 0x02;
constexpr uint8_t miscClockSelect = 0x0C;
constexpr uint8_t miscOddEvenPage = 0x20;     // bank bit on some super-VGA chips
constexpr uint8_t miscHsyncNegative = 0x40;
constexpr uint8_t miscVsyncNegative = 0x80;   // set: a 350- or 480-line monitor mode
constexpr uint8_t miscWritableMask = 0xEF;    // bit 4 is not implemented
constexpr uint8_t miscResetValue = 0x00;

}  // namespace pc::vga
