// Register values the video BIOS loads for its standard modes, as IBM's VGA and EGA
// BIOS parameter tables give them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pc::vga {

enum class MemoryLayout : uint8_t { text, planar, chained };

struct ModeTable {
  uint8_t mode = 0;
  MemoryLayout layout = MemoryLayout::text;
  uint8_t columns = 80;   // text columns the BIOS reports (also for graphics modes)
  uint8_t rows = 25;
  uint8_t charHeight = 16;
  uint8_t misc = 0;
  std::array<uint8_t, 4> sequencer{};   // SR01-SR04
  std::array<uint8_t, 25> crtc{};       // CR00-CR18
  std::array<uint8_t, 20> attribute{};  // AR00-AR13 (AR14 is set to 00h)
  std::array<uint8_t, 9> graphics{};    // GR00-GR08
};

// The standard modes of each adapter family; nullptr for a mode it does not have.
const ModeTable* FindVgaMode(uint8_t mode);
const ModeTable* FindEgaMode(uint8_t mode);

// Default colours: the EGA's 64 colours (DAC 0-63 after modes 03h, 10h, 12h) and the
// VGA's 256-colour set of mode 13h; 6-bit R, G, B.
std::array<uint8_t, 3> EgaColor(uint8_t index);
std::array<uint8_t, 3> DefaultVgaColor(uint8_t index);

}  // namespace pc::vga
