// The video BIOS (interrupt 10h), written as code above the bus: it programs the same
// ports and display memory the program uses. A chipset's BIOS extension is asked first.
#pragma once

#include <cstdint>

#include "pc/port_bus.h"
#include "pc/system_memory.h"
#include "pc/vga/mode_tables.h"
#include "pc/vga/video_adapter.h"

namespace pc {

struct Registers;

class VideoBios {
 public:
  VideoBios(PortBus& bus, VideoAdapter& video, SystemMemory& memory);

  void Int10(Registers& registers);

  // Building blocks, also for chipset BIOS extensions.
  // A standard mode of this adapter family; false (and nothing changed) for any other.
  bool SetStandardMode(uint8_t mode, bool clearMemory);
  // Loads the registers of a mode table: sequencer in synchronous reset, Misc Output,
  // CRTC (unlocked first, CR11 from the table locks again), attribute and graphics
  // controller, palette access enabled; PEL mask FFh on a VGA.
  void LoadRegisters(const vga::ModeTable& table);
  void LoadDefaultDac(vga::MemoryLayout layout);
  void LoadTextFont(uint8_t charHeight);
  // Clears through the CPU window as the BIOS does: text with 0720h, planar with all planes
  // enabled, chained through the chain-4 window (which reaches every 4th plane byte).
  void ClearMemory(vga::MemoryLayout layout);
  void RecordMode(const vga::ModeTable& table);

  void SetPaletteRegisters(const uint8_t* table);                  // 17 bytes
  void SetDacBlock(uint16_t first, uint16_t count, const uint8_t* table);

  void Out(uint16_t port, uint8_t value) { bus_.Write8(port, value); }
  void Out(uint16_t port, uint8_t index, uint8_t value) {
    bus_.Write8(port, index);
    bus_.Write8(static_cast<uint16_t>(port + 1), value);
  }
  uint8_t In(uint16_t port) { return bus_.Read8(port); }
  // BIOS data area (segment 40h).
  void WriteBiosData(uint16_t offset, uint8_t value) { memory_.Write(0x400u + offset, value); }
  uint8_t BiosData(uint16_t offset) const { return memory_.Read(0x400u + offset); }

 private:
  void SetCursorShape(uint8_t start, uint8_t end);
  void SetCursorPosition(uint8_t row, uint8_t column);
  uint16_t CrtcPort() const;

  PortBus& bus_;
  VideoAdapter& video_;
  SystemMemory& memory_;
};

}  // namespace pc
