/*
 * Moves the 64 KB display window by writing a bank number to the registers of one chipset. Setbank
 * turns interrupts off, records the bank and calls through bankRoutine; the routine it reaches
 * must turn them on again as its last step. A 640 x 480 screen of 307200 bytes spans banks 0 to 4.
 */
#include "video/bank.h"

#include "pc/pc.h"
#include "video/pixels.h"

// Must point to a routine at all times, since Setbank calls it unchecked.
BankRoutine bankRoutine = Emptybank;
int16_t currentBank = 0;

namespace {

constexpr uint16_t miscWrite = 0x3C2, miscRead = 0x3CC;
constexpr uint16_t atiIndex = 0x1CE;
constexpr uint16_t chipsSetup = 0x46E8, chipsEnable = 0x0103, chipsIndex = 0x3D6;
constexpr uint16_t oakData = 0x3DF;
constexpr uint16_t tsengSegmentSelect = 0x3CD;
constexpr uint16_t tsengHercules = 0x3BF, tsengModeControl = 0x3D8;
constexpr uint8_t miscPageBit = 0x20;

uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// A word written to an index port puts the low byte in the index and the high byte in the data
// port after it: index 0Fh with 20h gives 200Fh.
uint16_t Indexed(uint8_t index, int value) {
  return static_cast<uint16_t>(Byte(value) << 8 | index);
}

uint8_t Readindexed(uint16_t port, uint8_t index) {
  pc::Outportb(port, index);
  return pc::Inportb(static_cast<uint16_t>(port + 1));
}

// Miscellaneous Output bit 5, which several chipsets borrow as a bank bit.
void Setmiscpage(bool set) {
  // Read and write ports differ for this register; its other bits are carried over unchanged.
  uint8_t misc = pc::Inportb(miscRead) & Byte(~miscPageBit);
  if (set) misc |= miscPageBit;
  pc::Outportb(miscWrite, misc);
}

}  // namespace

// Bank bit 0 is Miscellaneous Output bit 5, bits 1-3 are bits 0-2 of GR0D, which answers
// only while GR0F holds the extension-enable bit.
void Aheadabank(int16_t bank) {
  pc::Outport(graphicsIndex, Indexed(0x0F, 0x20));
  Setmiscpage((bank & 1) != 0);
  const int value = (Readindexed(graphicsIndex, 0x0D) & 0xF8) | (bank >> 1 & 0x07);
  pc::Outport(graphicsIndex, Indexed(0x0D, value));
  pc::Enable();
}

void Aheadbbank(int16_t bank) {
  pc::Outport(graphicsIndex, Indexed(0x0F, 0x20));
  pc::Outport(graphicsIndex, Indexed(0x0D, bank << 4 | bank));
  pc::Enable();
}

// Bank goes in bits 1-4, and E1h keeps the rest: bank 3 adds 06h.
void Ativgabank(int16_t bank) {
  const int value = (Readindexed(atiIndex, 0xB2) & 0xE1) | (bank << 1);
  pc::Outport(atiIndex, Indexed(0xB2, value));
  pc::Enable();
}

// The register counts in 16 KB steps, hence bank * 4.
void Chipstechbank(int16_t bank) {
  pc::Outport(chipsSetup, 0x001E);
  pc::Outport(chipsEnable, 0x0080);
  pc::Outport(chipsSetup, 0x000E);
  pc::Outport(chipsIndex, Indexed(0x10, bank * 4));
  pc::Enable();
}

// Bank bit 1 is stored inverted: the page bit is set for bank 1 and clear for bank 2.
void Everexbank(int16_t bank) {
  const int value = (Readindexed(sequencerIndex, 0x08) & 0x7F) | ((bank & 1) << 7);
  pc::Outport(sequencerIndex, Indexed(0x08, value));
  Setmiscpage((bank & 2) == 0);
  pc::Enable();
}

void Oaktechbank(int16_t bank) {
  pc::Outportb(oakData, Byte((bank & 0x0F) * 0x11));
  pc::Enable();
}

void Paradisebank(int16_t bank) {
  pc::Outport(graphicsIndex, Indexed(0x0F, 0x05));
  pc::Outport(graphicsIndex, Indexed(0x09, bank * 16));
  pc::Enable();
}

// Bank bit 1 is written inverted, so bank 0 goes out as 2 and bank 3 as 1.
void Tridentbank(int16_t bank) {
  const int mode = Readindexed(graphicsIndex, 0x06) | 0x04;
  pc::Outport(graphicsIndex, Indexed(0x06, mode));
  Readindexed(sequencerIndex, 0x0B);  // reading the version register selects the chip's new mode
  pc::Outport(sequencerIndex, Indexed(0x0E, bank ^ 0x02));
  pc::Enable();
}

// Times 9 copies the bank into bits 0-2 and 3-5: bank 3 gives 1Bh, plus 40h is 5Bh.
void Tsengbank(int16_t bank) {
  pc::Outportb(tsengSegmentSelect, Byte((bank & 0x07) * 9 + 0x40));
  pc::Enable();
}

void Tseng4bank(int16_t bank) {
  pc::Outportb(tsengHercules, 0x03);
  pc::Outportb(tsengModeControl, 0xA0);
  pc::Outportb(tsengSegmentSelect, Byte((bank & 0x0F) * 0x11));
  pc::Enable();
}

// The bank is split over three registers. Bank 6 writes 0 to F9h, 5 to the low half of F6h (4 and
// its copy 1), and sets the page bit.
void Video7bank(int16_t bank) {
  const int m = bank & 0x0F;
  pc::Outport(sequencerIndex, Indexed(0x06, 0xEA));
  pc::Outport(sequencerIndex, Indexed(0xF9, m & 0x01));
  const int high = m & 0x0C;
  const int value = (Readindexed(sequencerIndex, 0xF6) & 0xF0) | high | high >> 2;
  pc::Outport(sequencerIndex, Indexed(0xF6, value));
  Setmiscpage((m & 0x02) != 0);
  pc::Enable();
}

void Emptybank(int16_t) { pc::Enable(); }

void Setbank(int16_t bank) {
  pc::Disable();
  currentBank = bank;
  bankRoutine(bank);
}
