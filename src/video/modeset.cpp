/*
 * Sets display modes and loads colour registers, mostly by filling a register block for interrupt
 * 10h. The 360 x 480 mode has no BIOS call here: Setvga256x starts from the 320 x 200 mode and
 * then reprograms the sequencer, the clock and the CRT controller, in that order.
 */
#include "video/modeset.h"

#include "pc/pc.h"
#include "video/pixels.h"
#include "video/ports.h"

namespace {

struct CrtcSetting {
  uint8_t index, value;
};

// 360 x 480: 45 words (90 bytes) per row of each plane, 480 lines at the 28 MHz clock.
constexpr CrtcSetting crtc360x480[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

// 90 bytes per row times 480 rows: 43200 bytes in each plane.
constexpr int unchainedPlaneBytes = 360 / 4 * 480;

}  // namespace

void Setbiosmode(uint8_t mode) {
  pc::Registers registers;
  registers.ax = mode;
  pc::Int10(registers);
}

void Setvga256x() {
  modeWidth = 360;
  modeHeight = 480;
  Setbiosmode(biosMode320x200);
  pc::Outport(sequencerIndex, Indexedvalue(sequencerMemoryMode, 0x06));  // chain-4 off
  pc::Outport(sequencerIndex, Indexedvalue(sequencerMapMask, 0x0F));     // all planes
  // With all four planes enabled, one pass of 21600 words clears the whole picture.
  pc::Pokefill(videoSegment, 0, 0, unchainedPlaneBytes / 2);
  // The clock changes only while the sequencer is held in reset.
  pc::Outport(sequencerIndex, Indexedvalue(sequencerReset, 0x01));  // synchronous reset
  pc::Outportb(miscellaneousOutput, 0xE7);
  pc::Outport(sequencerIndex, Indexedvalue(sequencerReset, 0x03));  // running again
  // Bit 7 of the vertical retrace end protects CRT controller registers 0..7.
  pc::Outportb(crtcIndex, crtcVerticalRetraceEnd);
  pc::Outportb(crtcData, static_cast<uint8_t>(pc::Inportb(crtcData) & 0x7F));
  // Table order matters: entry 11h, value ACh, has bit 7 set and so protects registers 0..7 again
  // after they are written.
  for (const CrtcSetting& setting : crtc360x480) {
    pc::Outport(crtcIndex, Indexedvalue(setting.index, setting.value));
  }
}

void Setdacblock(const uint8_t* table, int16_t first, int16_t count) {
  pc::Registers registers;
  registers.ax = 0x1012;
  registers.bx = static_cast<uint16_t>(first);
  registers.cx = static_cast<uint16_t>(count);
  registers.esdx = table;
  pc::Int10(registers);
}

void Setpaletteregisters(const uint8_t* table) {
  pc::Registers registers;
  registers.ax = 0x1002;
  registers.esdx = table;
  pc::Int10(registers);
}
