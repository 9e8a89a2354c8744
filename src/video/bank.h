// Bank switching and the banked 640 x 480 x 256 pixel routines: a 64 KB window at
// A000h onto display memory, moved by the chipset's own registers.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "video/pixels.h"

// A chipset's bank routine: programs bank n for reading and writing, then enables
// interrupts again (Setbank disabled them).
using BankRoutine = void (*)(int16_t bank);

void Aheadabank(int16_t bank);
void Aheadbbank(int16_t bank);
void Ativgabank(int16_t bank);
void Chipstechbank(int16_t bank);
void Everexbank(int16_t bank);
void Oaktechbank(int16_t bank);
void Paradisebank(int16_t bank);
void Tridentbank(int16_t bank);
void Tsengbank(int16_t bank);
void Tseng4bank(int16_t bank);
void Video7bank(int16_t bank);
void Emptybank(int16_t bank);  // Cirrus, and before any identification

extern BankRoutine bankRoutine;
extern int16_t currentBank;  // bank last selected; -1 after the mode set

// Records n and selects it on the adapter with interrupts disabled.
void Setbank(int16_t bank);

// Outside modeWidth x modeHeight reads give 0 and writes are dropped, without a bank switch.
uint8_t Readbankedpixel(int16_t x, int16_t row);
void Writebankedpixel(int16_t x, int16_t row, uint8_t colour);

// Defined here so that a row of pixels compiles to one loop with the memory traffic inline.

// The 32-bit display-memory address of a pixel inside the mode; its bank is the high half.
inline uint32_t Bankedaddress(int16_t x, int16_t row) {
  // Inside the mode the address is not negative.
  return static_cast<uint32_t>(int32_t{row} * modeWidth + x);
}
inline int16_t Bankof(uint32_t address) { return static_cast<int16_t>(address >> 16); }

// The window offset of an address, selecting its bank when it differs from the current one.
inline uint16_t Selectwindow(uint32_t address) {
  if (Bankof(address) != currentBank) Setbank(Bankof(address));
  return static_cast<uint16_t>(address);
}
inline uint16_t Windowoffset(int16_t x, int16_t row) { return Selectwindow(Bankedaddress(x, row)); }

inline uint8_t Readbankedpixel(int16_t x, int16_t row) {
  if (!Insidemode(x, row)) return 0;
  return pc::Peekb(videoSegment, Windowoffset(x, row));
}

inline void Writebankedpixel(int16_t x, int16_t row, uint8_t colour) {
  if (Insidemode(x, row)) pc::Pokeb(videoSegment, Windowoffset(x, row), colour);
}
