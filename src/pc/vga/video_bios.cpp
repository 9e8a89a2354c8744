/*
 * Answers interrupt 10h by programming the adapter through its ports and keeping the current mode,
 * cell size and cursor in the BIOS data area. Int10 offers each call to the chipset first and
 * otherwise picks a function by AH. A mode set loads the registers, then the palette, font and
 * blank screen, and finally records the mode. The cursor functions read the recorded columns and
 * cell height, so they depend on a mode having been set before.
 */
#include "pc/vga/video_bios.h"

#include "pc/pc.h"

namespace pc {

using namespace vga;

namespace {

// BIOS data area offsets (segment 40h).
constexpr uint16_t biosCurrentMode = 0x49, biosColumns = 0x4A, biosCursorPosition = 0x50,
                   biosCursorShape = 0x60, biosCrtcBase = 0x63, biosRows = 0x84,
                   biosCharHeight = 0x85;

constexpr uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value); }
constexpr uint8_t High(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
constexpr uint16_t Word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

}  // namespace

VideoBios::VideoBios(PortBus& bus, VideoAdapter& video, SystemMemory& memory)
    : bus_(bus), video_(video), memory_(memory) {}

// Worked out from Misc Output on each call, because a mode set can move the CRTC between the two
// addresses.
uint16_t VideoBios::CrtcPort() const { return (video_.Misc() & miscColorIo) ? 0x3D4 : 0x3B4; }

void VideoBios::Int10(Registers& r) {
  // When the chipset returns true the call is finished and nothing below runs.
  if (Chipset* chip = video_.Chip(); chip != nullptr && chip->Int10(r, *this)) return;
  switch (r.ah()) {
    case 0x00:
      // AL bit 7 asks to keep display memory: 93h sets mode 13h without clearing. An unknown mode
      // changes nothing, and the caller is not told.
      SetStandardMode(r.al() & 0x7F, (r.al() & 0x80) == 0);
      return;
    case 0x01:
      SetCursorShape(r.ch(), r.cl());
      return;
    case 0x02:
      SetCursorPosition(r.dh(), r.dl());
      return;
    case 0x03:
      // The higher byte of each pair goes in the high register half: the row in DH and the column
      // in DL, the cursor start in CH and its end in CL.
      r.dx = Word(BiosData(biosCursorPosition + 1), BiosData(biosCursorPosition));
      r.cx = Word(BiosData(biosCursorShape + 1), BiosData(biosCursorShape));
      return;
    case 0x0F:
      r.ax = Word(BiosData(biosColumns), BiosData(biosCurrentMode));
      r.bx = Word(0, r.bl());
      return;
    case 0x10:
      // A null table pointer makes either palette call a no-op. Block loading of the DAC is also
      // skipped on the EGA, which has none.
      if (r.al() == 0x02 && r.esdx != nullptr) SetPaletteRegisters(r.esdx);
      if (r.al() == 0x12 && !video_.IsEga() && r.esdx != nullptr) SetDacBlock(r.bx, r.cx, r.esdx);
      return;
    case 0x12:
      if (r.bl() == 0x10) {
        const uint32_t memoryKB = video_.MemoryBytes() / 1024;
        // The code stops at 3, so a 1024 KB adapter reports the same as one with 256 KB.
        const uint8_t memoryCode = memoryKB >= 256 ? 3 : memoryKB >= 192 ? 2 : memoryKB >= 128 ? 1 : 0;
        r.bx = Word(0x00, memoryCode);  // colour display, memory size code
        r.cx = Word(0x00, 0x09);        // feature bits, switch setting (enhanced colour display)
      }
      return;
    case 0x1A:
      // Programs test AL for 1Ah to learn whether the function exists, so on the EGA the registers
      // must stay as they came.
      if (r.al() == 0x00 && !video_.IsEga()) {
        r.ax = 0x001A;
        r.bx = 0x0008;  // active display: VGA with analog colour monitor; no alternate
      }
      return;
    default:
      return;  // functions this BIOS does not have return with the registers unchanged
  }
}

bool VideoBios::SetStandardMode(uint8_t mode, bool clearMemory) {
  const ModeTable* table = video_.IsEga() ? FindEgaMode(mode) : FindVgaMode(mode);
  // The lookup comes before any port write, so a failed call leaves the running mode intact.
  if (table == nullptr) return false;
  LoadRegisters(*table);
  if (!video_.IsEga()) LoadDefaultDac(table->layout);
  // The font goes in before the clear because it moves the CPU window to plane 2 and then restores
  // it; ClearMemory needs the text window back in place.
  if (table->layout == MemoryLayout::text) LoadTextFont(table->charHeight);
  if (clearMemory) ClearMemory(table->layout);
  RecordMode(*table);
  return true;
}

void VideoBios::LoadRegisters(const ModeTable& table) {
  // The sequencer is held in synchronous reset while the clocking mode and Misc Output change, and
  // released by the 03h below. The table has no entry for SR00, so its element 0 belongs to SR01.
  Out(0x3C4, srReset, 0x01);
  for (uint8_t i = 0; i < 4; ++i) Out(0x3C4, static_cast<uint8_t>(srClockingMode + i), table.sequencer[i]);
  Out(0x3C2, table.misc);
  Out(0x3C4, srReset, 0x03);

  // Must come after the Misc Output write, which decides where the CRTC answers.
  const uint16_t crtc = CrtcPort();
  // With CR11 bit 7 still set from the previous mode, the loop's writes to CR00-CR07 would be
  // ignored.
  Out(crtc, crVerticalRetraceEnd, static_cast<uint8_t>(table.crtc[crVerticalRetraceEnd] & ~retraceEndProtect));
  for (uint8_t i = 0; i < table.crtc.size(); ++i) Out(crtc, i, table.crtc[i]);

  In(static_cast<uint16_t>(crtc + 6));  // input status 1: attribute flip-flop to "index"
  // These index bytes have bit 5 clear, which takes the palette away from the display and lets
  // AR00-AR0F accept writes.
  for (uint8_t i = 0; i < table.attribute.size(); ++i) {
    Out(0x3C0, i);
    Out(0x3C0, table.attribute[i]);
  }
  if (!video_.IsEga()) {
    Out(0x3C0, arColorSelect);
    Out(0x3C0, 0x00);
  }
  for (uint8_t i = 0; i < table.graphics.size(); ++i) Out(0x3CE, i, table.graphics[i]);
  // Gives the palette back to the display. This single write leaves the flip-flop expecting data,
  // so whoever writes 3C0h next must first read input status 1.
  Out(0x3C0, paletteAddressSource);
  if (!video_.IsEga()) Out(0x3C6, 0xFF);
}

void VideoBios::LoadDefaultDac(MemoryLayout layout) {
  const bool full = layout == MemoryLayout::chained;
  Out(0x3C8, 0x00);
  // Outside the chained layout colours pass through 6-bit attribute values, so 64 entries are
  // enough; the remaining 192 keep what they held. The DAC index advances by itself after three
  // components.
  for (unsigned i = 0; i < (full ? 256u : 64u); ++i) {
    const auto color = full ? DefaultVgaColor(static_cast<uint8_t>(i)) : EgaColor(static_cast<uint8_t>(i));
    for (uint8_t component : color) Out(0x3C9, component);
  }
}

// The built-in character set is a plain block glyph for every printable code: the cells
// carry the text, the glyphs only show where there is some.
void VideoBios::LoadTextFont(uint8_t charHeight) {
  // Opens plane 2 alone to the CPU as a linear 64 KB window at A0000h with write mode 0, so
  // consecutive addresses reach consecutive font bytes.
  Out(0x3C4, srMapMask, 0x04);
  Out(0x3C4, srMemoryMode, 0x07);
  Out(0x3CE, grReadMapSelect, 0x02);
  Out(0x3CE, grMode, 0x00);
  Out(0x3CE, grMiscellaneous, 0x04);
  for (unsigned code = 0; code < 256; ++code) {
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    for (unsigned line = 0; line < 32; ++line) {
      const bool inked = !blank && line >= 2 && line + 3 < charHeight;
      video_.WriteMemory(code * 32 + line, inked ? 0x7E : 0x00);
    }
  }
  // Mode 03h supplies the values to restore, so both families' tables must contain it.
  const ModeTable* table = video_.IsEga() ? FindEgaMode(0x03) : FindVgaMode(0x03);
  Out(0x3C4, srMapMask, table->sequencer[srMapMask - 1]);
  Out(0x3C4, srMemoryMode, table->sequencer[srMemoryMode - 1]);
  for (uint8_t index : {grReadMapSelect, grMode, grMiscellaneous}) Out(0x3CE, index, table->graphics[index]);
}

void VideoBios::ClearMemory(MemoryLayout layout) {
  switch (layout) {
    case MemoryLayout::text:
      // Offsets count from A0000h, so 18000h is B8000h, the colour text window.
      video_.FillWords(0x18000, 0x0720, 0x4000);  // blanks in light grey on black
      return;
    case MemoryLayout::planar:
    case MemoryLayout::chained:
      // Depends on LoadRegisters having set the planes and the addressing for this mode.
      video_.FillMemory(0, 0x00, 0x10000);
      return;
  }
}

void VideoBios::RecordMode(const ModeTable& table) {
  WriteBiosData(biosCurrentMode, table.mode);
  WriteBiosData(biosColumns, table.columns);
  WriteBiosData(biosColumns + 1, 0);
  // Holds the number of the last row, so 25 rows are stored as 24.
  WriteBiosData(biosRows, static_cast<uint8_t>(table.rows - 1));
  WriteBiosData(biosCharHeight, table.charHeight);
  WriteBiosData(biosCharHeight + 1, 0);
  WriteBiosData(biosCrtcBase, Low(CrtcPort()));
  WriteBiosData(biosCrtcBase + 1, High(CrtcPort()));
  WriteBiosData(biosCursorPosition, 0);
  WriteBiosData(biosCursorPosition + 1, 0);
  // The cursor type is kept in the CGA's terms (lines 6-7), which the cursor emulation
  // scales to the cell; the CRTC table holds the scaled lines.
  WriteBiosData(biosCursorShape, 0x07);
  WriteBiosData(biosCursorShape + 1, 0x06);
}

void VideoBios::SetPaletteRegisters(const uint8_t* table) {
  // Resets the flip-flop, since the previous 3C0h write may have left it expecting data.
  In(static_cast<uint16_t>(CrtcPort() + 6));
  for (uint8_t i = 0; i < 16; ++i) {
    Out(0x3C0, i);
    Out(0x3C0, table[i]);
  }
  Out(0x3C0, arOverscan);
  Out(0x3C0, table[16]);
  Out(0x3C0, paletteAddressSource);
}

void VideoBios::SetDacBlock(uint16_t first, uint16_t count, const uint8_t* table) {
  Out(0x3C8, Low(first));
  // The table must hold 3 * count bytes, 768 for a full palette. The 32-bit counter is needed
  // because the product can exceed 16 bits.
  for (uint32_t i = 0; i < 3u * count; ++i) Out(0x3C9, table[i]);
}

// Cursor lines given for the CGA's 8-line cell are moved to the same place in the
// current cell (underline 6-7 becomes 13-14 in a 16-line cell); bit 5 of the start
// turns the cursor off.
void VideoBios::SetCursorShape(uint8_t start, uint8_t end) {
  // The lines are stored as given, before scaling, so function 03h returns what the program asked
  // for.
  WriteBiosData(biosCursorShape, end);
  WriteBiosData(biosCursorShape + 1, start);
  const uint8_t charHeight = BiosData(biosCharHeight);
  uint8_t first = start & 0x1F, last = end & 0x1F;
  // Lines of 8 or more are taken as meant for the current cell. A start in the upper half of the
  // old cell stays put, so a 0-7 block becomes 0-14 in a 16-line cell and still covers it from the
  // top.
  if ((start & cursorOff) == 0 && charHeight > 8 && first < 8 && last < 8) {
    const uint8_t shift = static_cast<uint8_t>(charHeight - 9);
    if (first >= 4) first = static_cast<uint8_t>(first + shift);
    last = static_cast<uint8_t>(last + shift);
  }
  Out(CrtcPort(), crCursorStart, static_cast<uint8_t>((start & cursorOff) | first));
  Out(CrtcPort(), crCursorEnd, last);
}

void VideoBios::SetCursorPosition(uint8_t row, uint8_t column) {
  WriteBiosData(biosCursorPosition, column);
  WriteBiosData(biosCursorPosition + 1, row);
  // Row 2, column 5 on an 80-column screen gives 165. The row and column are not checked against
  // the screen size.
  const uint16_t location = static_cast<uint16_t>(row * BiosData(biosColumns) + column);
  Out(CrtcPort(), crCursorLocationHigh, High(location));
  Out(CrtcPort(), crCursorLocationLow, Low(location));
}

}  // namespace pc
