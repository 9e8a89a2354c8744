// An indexed register file as the VGA has them: an index port selects one of a few
// defined registers; each has a writable mask and a power-on value, kept as data.
// Bits outside the writable mask read 0. Indexes outside the defined set read 00h and
// ignore writes (a chipset may claim them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::vga {

struct RegisterInfo {
  uint8_t writableMask = 0xFF;
  uint8_t resetValue = 0x00;
};

// Bits first .. first + count - 1 of a register value.
template <unsigned First, unsigned Count>
constexpr unsigned Bits(uint8_t value) {
  static_assert(First + Count <= 8);
  return (value >> First) & ((1u << Count) - 1u);
}

// Values are held as written (the mask applies on reading), in 32-bit cells of plain
// arrays: a store to an 8-bit cell may alias any object for the compiler, which would then
// reload every pointer of the port and memory fast path; the elements of a plain array
// member it tells apart from display memory, those of a std::array (reached through
// operator[]) it does not; and a 32-bit cell takes a constant in one instruction.
template <std::size_t Count>
class RegisterFile {
 public:
  explicit constexpr RegisterFile(const std::array<RegisterInfo, Count>& registers) {
    for (std::size_t i = 0; i < Count; ++i) {
      masks_[i] = registers[i].writableMask;
      values_[i] = registers[i].resetValue;
    }
  }

  static constexpr bool Defined(uint8_t index) { return index < Count; }
  uint8_t Index() const { return static_cast<uint8_t>(index_); }
  void SetIndex(uint8_t index) { index_ = index; }

  uint8_t operator[](uint8_t index) const {
    return Defined(index) ? static_cast<uint8_t>(values_[index] & masks_[index]) : 0x00;
  }
  // The value as written, before the writable mask: for the per-pixel paths, which read
  // only fields that every family's mask leaves writable.
  uint8_t Written(uint8_t index) const { return Defined(index) ? static_cast<uint8_t>(values_[index]) : 0x00; }
  void Write(uint8_t index, uint8_t value) {
    if (Defined(index)) values_[index] = value;
  }

 private:
  uint32_t masks_[Count] = {};
  uint32_t values_[Count] = {};
  uint32_t index_ = 0;
};

}  // namespace pc::vga
