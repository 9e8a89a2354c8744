#include "pc/svga/super_vga_chip.h"

#include <algorithm>

#include "pc/vga/mode_tables.h"

namespace pc::svga {

using namespace vga;

namespace {

// 640 x 480 with the 480-line timing of mode 12h, one byte per pixel, 640 bytes per row,
// doubleword addressing and chain-4 as in mode 13h. Each 8-bit pixel takes two dots, so
// the horizontal registers count 160 character clocks (the chip doubles the dot clock).
ModeTable PackedModeTable(uint8_t mode) {
  return {mode, MemoryLayout::chained, 80, 30, 16, 0xE3, {0x01, 0x0F, 0x00, 0x0E},
          {0xC3, 0x9F, 0xA0, 0x82, 0xA8, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x50, 0x40, 0xE7, 0x04, 0xA3, 0xFF},
          {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
           0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00},
          {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF}};
}

}  // namespace

// AX = 7000h reports the board; AX = 0070h sets the extended mode in BL, of which
// 30h (640 x 480 x 256) exists on the Ev629 and Ev678 only [VGADOC EVEREX].
bool SuperVgaChip::EverexBios(Registers& registers, VideoBios& bios, uint16_t boardModel) {
  if (registers.ax == 0x7000 && registers.bx == 0x0000) {
    const uint32_t memoryKB = MemoryKB();
    const uint8_t memoryBits = memoryKB >= 2048 ? 3 : memoryKB >= 1024 ? 2 : memoryKB >= 512 ? 1 : 0;
    registers.ax = 0x7070;
    registers.cx = static_cast<uint16_t>(memoryBits << 14 | 0x0002);  // CL 02h: analog colour monitor
    registers.dx = boardModel;
    return true;
  }
  if (registers.ah() == 0x00 && (registers.al() & 0x7F) == 0x70) {
    const unsigned model = boardModel >> 4;
    if (registers.bl() == 0x30 && (model == 0x629 || model == 0x678)) {
      SetPackedMode(bios, 0x30, (registers.al() & 0x80) == 0);
    }
    return true;
  }
  return false;
}

bool SuperVgaChip::Chained() const { return (Core().Sequencer()[srMemoryMode] & memoryModeChain4) != 0; }

bool SuperVgaChip::Window64KB() const { return Bits<2, 2>(Core().Graphics()[grMiscellaneous]) == 1; }

BankMapping SuperVgaChip::Mapping() const {
  BankMapping mapping;
  mapping.packed = Chained();
  if (Banking()) {
    const Banks banks = BankOffsets();
    mapping.readOffset = banks.readBytes;
    mapping.writeOffset = banks.writeBytes;
  }
  return mapping;
}

// The chips show their chained 256-colour modes straight from linear memory.
std::optional<PackedDisplay> SuperVgaChip::PackedDisplayMode() const {
  if (!Chained() || (Core().Attribute()[arModeControl] & arMode8Bit) == 0) return std::nullopt;
  return Core().DefaultPackedDisplay();
}

bool SuperVgaChip::Int10(Registers& registers, VideoBios& bios) {
  if (registers.ah() == 0x00) {
    const auto mode = static_cast<uint8_t>(registers.al() & 0x7F);
    const bool clearMemory = (registers.al() & 0x80) == 0;
    if (PackedModeNumber() != 0 && mode == PackedModeNumber()) {
      SetPackedMode(bios, mode, clearMemory);
      return true;
    }
    if (FindVgaMode(mode) != nullptr) LeavePackedMode(bios);
    return Extension(registers, bios);
  }
  return Extension(registers, bios);
}

void SuperVgaChip::SetPackedMode(VideoBios& bios, uint8_t mode, bool clearMemory) {
  const ModeTable table = PackedModeTable(mode);
  bios.LoadRegisters(table);
  bios.LoadDefaultDac(MemoryLayout::chained);
  EnterPackedMode(bios);
  if (clearMemory) {
    const uint32_t banks = std::min(BankCount(), Core().MemoryBytes() / bank64KB);
    for (uint32_t bank = 0; bank < banks; ++bank) {
      SelectBank(bios, bank);
      Core().ZeroLinear(Core().CurrentMapping().writeOffset, bank64KB);
    }
    SelectBank(bios, 0);
  }
  bios.RecordMode(table);
}

}  // namespace pc::svga
