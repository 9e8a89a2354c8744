// The colour look-up table (DAC) of the VGA: 256 entries of 6-bit red, green, blue.
// 3C8h sets the write index, 3C7h the read index; 3C9h moves one component at a time,
// red, green, blue, and the index advances after blue. Written components wait in holding
// registers and reach the entry together with blue, as the RAMDACs document it, so a triplet
// cut short by a new index leaves the entry as it was. 3C6h is the pixel mask.
#pragma once

#include <array>
#include <cstdint>

namespace pc::vga {

class Dac {
 public:
  void SetWriteIndex(uint8_t index) {
    writeIndex_ = index;
    component_ = 0;
    reading_ = false;
  }
  void SetReadIndex(uint8_t index) {
    readIndex_ = index;
    component_ = 0;
    reading_ = true;
  }
  uint8_t WriteIndex() const { return writeIndex_; }
  // 3C7h read: 00h after a write index was set, 03h after a read index.
  uint8_t State() const { return reading_ ? 0x03 : 0x00; }

  void WriteData(uint8_t value) {
    held_[component_] = static_cast<uint8_t>(value & 0x3F);
    if (++component_ == 3) {
      entries_[writeIndex_] = held_;
      component_ = 0;
      ++writeIndex_;
    }
  }
  uint8_t ReadData() {
    const uint8_t value = entries_[readIndex_][component_];
    if (++component_ == 3) {
      component_ = 0;
      ++readIndex_;
    }
    return value;
  }

  uint8_t PixelMask() const { return pixelMask_; }
  void SetPixelMask(uint8_t mask) { pixelMask_ = mask; }

  // Inspection without side effects.
  const std::array<uint8_t, 3>& Entry(uint8_t index) const { return entries_[index]; }

 private:
  std::array<std::array<uint8_t, 3>, 256> entries_{};
  std::array<uint8_t, 3> held_{};
  uint8_t writeIndex_ = 0, readIndex_ = 0;
  uint8_t component_ = 0;
  bool reading_ = false;
  uint8_t pixelMask_ = 0xFF;
};

}  // namespace pc::vga
