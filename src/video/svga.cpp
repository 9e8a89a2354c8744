/*
 * Identifies the super-VGA chipset by trying one probe after another until a board answers, and
 * caches the outcome. A probe that succeeds goes through Found, which marks the flag in
 * svgaChipset and installs the bank routine of its table row; the probe then sets has512k, except
 * for Cirrus. Detectsvga clears this shared state before probing, while Selectsvga keeps the flags
 * and takes only the bank routine from them. Both mark identification as made, so a Detectsvga
 * after Selectsvga returns svgaFound as it stands.
 */
#include "video/svga.h"

#include <stdexcept>

#include "pc/pc.h"
#include "video/bank.h"
#include "video/svga_chipsets.h"

SvgaChipset svgaChipset;
bool svgaDetected = false;
int16_t svgaFound = 0;
bool has512k = false;

namespace {

// The chipset's ports and BIOS calls, in the driver's own names.
constexpr uint16_t atiIndex = 0x1CE;
constexpr uint16_t sequencerIndex = 0x3C4, sequencerData = 0x3C5;
constexpr uint16_t graphicsIndex = 0x3CE, graphicsData = 0x3CF;
constexpr uint16_t crtcIndex = 0x3D4, crtcData = 0x3D5;
constexpr uint16_t tsengSegmentSelect = 0x3CD;
constexpr uint16_t tsengHercules = 0x3BF, tsengModeControl = 0x3D8;
constexpr uint16_t oakIndex = 0x3DE;
constexpr uint16_t biosSegment = 0xC000, textSegment = 0xB800;

uint16_t Indexed(uint8_t index, uint8_t value) {
  return static_cast<uint16_t>(value << 8 | index);
}

// Relies on the data port following its index port: 3C4h is read back at 3C5h.
uint8_t Readindexed(uint16_t port, uint8_t index) {
  pc::Outportb(port, index);
  return pc::Inportb(static_cast<uint16_t>(port + 1));
}

pc::Registers Callbios(uint16_t ax, uint16_t bx) {
  pc::Registers registers;
  registers.ax = ax;
  registers.bx = bx;
  pc::Int10(registers);
  return registers;
}

// Flags add up over several calls, but bankRoutine keeps only the last call's row, so a probe that
// calls this twice must name the more specific chipset second.
void Found(bool SvgaChipset::*flag) {
  svgaChipset.*flag = true;
  bankRoutine = Chipsetrow(flag).bankRoutine;
}

bool Probeati() {
  // The word is little-endian: 33h, the character 3, lies at the lower address.
  if (pc::Peek(biosSegment, 0x0040) != 0x3133) return false;  // ROM text "31"
  Found(&SvgaChipset::ativga);
  // With interrupts off, no handler can select another index between the two port accesses.
  pc::Disable();
  const uint8_t memory = Readindexed(atiIndex, 0xBB);
  pc::Enable();
  has512k = (memory & 0x20) != 0;
  return true;
}

bool Probeeverex() {
  const pc::Registers reply = Callbios(0x7000, 0);
  if (reply.al() != 0x70) return false;
  Found(&SvgaChipset::everex);
  has512k = (reply.ch() & 0xC0) != 0;
  const uint16_t model = reply.dx & 0xFFF0;
  // Both flags stay set: banks are then switched by Tridentbank, while Setsvgamode still takes the
  // everex call, whose order 3 comes before 5.
  if (model == 0x6780 || model == 0x2360) Found(&SvgaChipset::trident);
  return true;
}

bool Probetrident() {
  const uint8_t version = Readindexed(sequencerIndex, 0x0B);
  // The upper bound also turns away a port that reads FFh.
  if (version < 0x02 || version > 0x0F) return false;
  Found(&SvgaChipset::trident);
  has512k = true;
  return true;
}

bool Probevideo7() {
  if (Callbios(0x6F00, 0).bx != 0x5637) return false;  // "V7"
  Found(&SvgaChipset::video7);
  // Bit 7 is masked off: AH = 82h gives 2 and counts as 512K, 81h gives 1 and does not.
  has512k = (Callbios(0x6F07, 0).ah() & 0x7F) > 1;
  return true;
}

// The handshake of the Cirrus extensions. The chips that answer it have no
// 640 x 480 x 256 mode, so the board is marked but reported as not found.
bool Probecirrus() {
  const uint8_t startHigh = Readindexed(crtcIndex, 0x0C);
  // Index 0Ch is still selected, so this zeroes that register until startHigh is put back below.
  pc::Outportb(crtcData, 0x00);
  const uint8_t identity = Readindexed(crtcIndex, 0x1F);
  // Swaps the two nibbles: ECh becomes CEh. The swapped value must make sequencer register 06h
  // read 0, and the plain one must make it read 1.
  const auto swapped = static_cast<uint8_t>(identity << 4 | identity >> 4);
  pc::Outport(sequencerIndex, Indexed(0x06, swapped));
  bool cirrus = false;
  if (pc::Inportb(sequencerData) == 0x00) {
    pc::Outport(sequencerIndex, Indexed(0x06, identity));
    cirrus = pc::Inportb(sequencerData) == 0x01;
  }
  pc::Outport(crtcIndex, Indexed(0x0C, startHigh));
  if (cirrus) Found(&SvgaChipset::cirrus);
  return cirrus;
}

void Selectparadisebank(uint8_t bank) {
  pc::Outport(graphicsIndex, Indexed(0x09, bank));
}

// Whether graphics register 09h really moves the window: two banks must keep two bytes.
bool Paradisebankpasses(uint16_t test) {
  const auto low = static_cast<uint8_t>(test), high = static_cast<uint8_t>(test >> 8);
  // If the bank register had no effect, both writes would land in one cell and the second would
  // replace low, so lowKept would be false.
  Selectparadisebank(1);
  const uint8_t old1 = pc::Peekb(textSegment, 0);
  pc::Pokeb(textSegment, 0, low);
  Selectparadisebank(0);
  const uint8_t old0 = pc::Peekb(textSegment, 0);
  pc::Pokeb(textSegment, 0, high);
  Selectparadisebank(1);
  const bool lowKept = pc::Peekb(textSegment, 0) == low;
  Selectparadisebank(0);
  const bool highKept = pc::Peekb(textSegment, 0) == high;
  // The bytes go back in reverse order of saving. When both banks are one cell, old0 holds the
  // test byte and old1 the original, so old1 must be written last.
  Selectparadisebank(0);
  pc::Pokeb(textSegment, 0, old0);
  Selectparadisebank(1);
  pc::Pokeb(textSegment, 0, old1);
  Selectparadisebank(0);
  return lowKept && highKept;
}

bool Probeparadise() {
  if (Readindexed(graphicsIndex, 0x09) != 0) return false;
  pc::Outport(graphicsIndex, Indexed(0x0F, 0x05));
  if (!Paradisebankpasses(0x1234) || !Paradisebankpasses(0x4321)) return false;
  Found(&SvgaChipset::paradise);
  has512k = (Readindexed(graphicsIndex, 0x0B) & 0x80) != 0;
  return true;
}

bool Probechipstech() {
  const pc::Registers reply = Callbios(0x5F00, 0);
  if (reply.al() != 0x5F) return false;
  Found(&SvgaChipset::chipstech);
  has512k = reply.bh() >= 1;
  return true;
}

// Only the low four bits are compared, so value must not exceed 0Fh. The patterns 0Ah and 05h
// together show each of these bits holding both 1 and 0.
bool Crtc33holds(uint8_t value) {
  pc::Outport(crtcIndex, Indexed(0x33, value));
  return (Readindexed(crtcIndex, 0x33) & 0x0F) == value;
}

bool Probeet4000() {
  const uint8_t kept = Readindexed(crtcIndex, 0x33);
  if (!Crtc33holds(0x0A) || !Crtc33holds(0x05)) return false;
  pc::Outport(crtcIndex, Indexed(0x33, kept));
  pc::Outportb(tsengHercules, 0x03);
  pc::Outportb(tsengModeControl, 0xA0);
  return true;
}

// AAh and 55h are complements, so passing both shows that all eight bits can be set and cleared.
bool Segmentholds(uint8_t value) {
  pc::Outportb(tsengSegmentSelect, value);
  return pc::Inportb(tsengSegmentSelect) == value;
}

bool Probetseng() {
  const bool et4000 = Probeet4000();
  const uint8_t kept = pc::Inportb(tsengSegmentSelect);
  if (!Segmentholds(0xAA) || !Segmentholds(0x55)) return false;
  pc::Outportb(tsengSegmentSelect, kept);
  Found(&SvgaChipset::tseng);
  // An ET4000 ends with both flags, and this second call replaces Tsengbank by Tseng4bank. Either
  // row leads Setsvgamode to the same BIOS call.
  if (et4000) Found(&SvgaChipset::tseng4);
  has512k = true;
  return true;
}

bool Probeahead() {
  pc::Outport(graphicsIndex, Indexed(0x0F, 0x20));
  // Real hardware wants a short I/O delay before the read; the emulated bus needs none.
  const uint8_t version = pc::Inportb(graphicsData);
  if (version == 0x21) {
    Found(&SvgaChipset::aheadb);
  } else if (version == 0x20) {
    Found(&SvgaChipset::aheada);
  } else {
    return false;
  }
  has512k = true;
  return true;
}

// The index port reads back the index in bits 0-4 and the chip version in bits 5-7:
// 0 (OTI-037C), 2 (067), 5 (077) or 7 (057). An undecoded port reads FFh, which fails the
// read-back of index 0Dh.
bool Oakanswers() {
  constexpr uint8_t probeIndex = 0x0D;
  pc::Outportb(oakIndex, probeIndex);
  const uint8_t answer = pc::Inportb(oakIndex);
  if ((answer & 0x1F) != probeIndex) return false;
  // An answer of 4Dh holds index 0Dh in its low five bits and gives version 2.
  const int version = answer >> 5;
  return version == 0 || version == 2 || version == 5 || version == 7;
}

bool Probeoak() {
  if (!Oakanswers()) return false;
  Found(&SvgaChipset::oaktech);
  has512k = (Readindexed(oakIndex, 0x0D) & 0x80) != 0;
  return true;
}

// The order matters: the first probe to answer ends the search, so later ones do not touch the
// registers. A Cirrus answer also ends it, with 0.
int16_t Probeall() {
  if (Probeati() || Probeeverex() || Probetrident() || Probevideo7()) return 1;
  if (Probecirrus()) return 0;
  if (Probeparadise() || Probechipstech() || Probetseng() || Probeahead() || Probeoak()) return 1;
  return 0;
}

}  // namespace

int16_t Detectsvga() {
  // A result of 0 is cached as well, so an unknown board is not probed again.
  if (svgaDetected) return svgaFound;
  bankRoutine = Emptybank;
  currentBank = 0;
  has512k = false;
  svgaChipset = SvgaChipset{};
  svgaDetected = true;
  svgaFound = Probeall();
  return svgaFound;
}

const SvgaChipsetRow& Chipsetrow(bool SvgaChipset::*flag) {
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (row.flag == flag) return row;
  }
  throw std::logic_error("a super-VGA flag without its row");
}

// When no flag is set, bankRoutine stays as it was; svgaFound and has512k are not touched in
// either case.
void Selectsvga() {
  currentBank = 0;
  svgaDetected = true;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (svgaChipset.*row.flag) {
      bankRoutine = row.bankRoutine;
      return;
    }
  }
}
