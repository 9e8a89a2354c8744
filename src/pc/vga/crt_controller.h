// CRT controller registers (index 3D4h/3B4h, data 3D5h/3B5h, by Misc Output bit 0).
#pragma once

#include "pc/vga/register_file.h"

namespace pc::vga {

enum CrtcIndex : uint8_t {
  crHorizontalTotal = 0x00,
  crHorizontalDisplayEnd = 0x01,  // displayed character clocks - 1
  crStartHorizontalBlank = 0x02,
  crEndHorizontalBlank = 0x03,
  crStartHorizontalRetrace = 0x04,
  crEndHorizontalRetrace = 0x05,
  crVerticalTotal = 0x06,
  crOverflow = 0x07,              // bit 8 (and 9) of the vertical counts
  crPresetRowScan = 0x08,
  crMaximumScanLine = 0x09,       // bits 0-4 lines per row - 1, bit 5 VBS9, bit 6 LC9, bit 7 double
  crCursorStart = 0x0A,           // bits 0-4 first line, bit 5 cursor off
  crCursorEnd = 0x0B,             // bits 0-4 last line
  crStartAddressHigh = 0x0C,
  crStartAddressLow = 0x0D,
  crCursorLocationHigh = 0x0E,
  crCursorLocationLow = 0x0F,
  crVerticalRetraceStart = 0x10,
  crVerticalRetraceEnd = 0x11,    // bit 7 protects CR00-CR07 (not CR07 bit 4)
  crVerticalDisplayEnd = 0x12,
  crOffset = 0x13,                // row pitch in units of 2 counter values
  crUnderlineLocation = 0x14,     // bit 5 count by 4, bit 6 doubleword addressing
  crStartVerticalBlank = 0x15,
  crEndVerticalBlank = 0x16,
  crModeControl = 0x17,           // bit 3 count by 2, bit 5 address wrap, bit 6 byte mode
  crLineCompare = 0x18,
};

constexpr uint8_t retraceEndProtect = 0x80;
constexpr uint8_t overflowLineCompare8 = 0x10;
constexpr uint8_t underlineCountBy4 = 0x20, underlineDoubleword = 0x40;
constexpr uint8_t modeControlCountBy2 = 0x08, modeControlAddressWrap = 0x20,
                  modeControlByteMode = 0x40;
constexpr uint8_t cursorOff = 0x20;

inline constexpr std::array<RegisterInfo, 25> crtcRegisters{{
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},  // CR00-04
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0x7F, 0x00}, {0xFF, 0x00},  // CR05-09
    {0x3F, 0x00}, {0x7F, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},  // CR0A-0E
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},  // CR0F-13
    {0x7F, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},  // CR14-18
}};

using CrtcRegisters = RegisterFile<25>;

}  // namespace pc::vga
