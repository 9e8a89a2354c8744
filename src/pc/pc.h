// The emulated PC as the program sees it: the calls a DOS compiler's run-time
// library and the PC's BIOS give a real-mode program. Every call acts on the
// current machine (see machine.h). Nothing here knows about the program above.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// ---- Processor: I/O ports and the interrupt flag --------------------------------

void Outportb(uint16_t port, uint8_t value);
uint8_t Inportb(uint16_t port);
// One 16-bit OUT: an 8-bit card sees the low byte at port and the high byte at port + 1.
void Outport(uint16_t port, uint16_t value);
void Disable();  // CLI
void Enable();   // STI

// ---- Real-mode memory (segment:offset) -------------------------------------------

uint8_t Peekb(uint16_t segment, uint16_t offset);
void Pokeb(uint16_t segment, uint16_t offset, uint8_t value);
// 16-bit accesses reach the adapter as two byte accesses, low address first.
uint16_t Peek(uint16_t segment, uint16_t offset);
void Poke(uint16_t segment, uint16_t offset, uint16_t value);
// A block copy from program memory (REP MOVSB): count byte stores at ascending offsets.
void Pokeblock(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t count);
// A string store of one word (REP STOSW): count 16-bit stores at ascending offsets.
void Pokefill(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);

// ---- Video BIOS, interrupt 10h ----------------------------------------------------

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  // ES:DX when a call takes a table in the caller's memory (AX = 1002h, 1012h).
  const uint8_t* esdx = nullptr;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
};
void Int10(Registers& registers);

// ---- Text console (conio) --------------------------------------------------------
// Coordinates are 1-based and relative to the current window, as in conio.

enum CursorType { noCursor = 0, normalCursor = 2 };

void Textmode(int mode);  // 3 = 80 x 25 colour; also resets the window to the full screen
void Window(int left, int top, int right, int bottom);
void Clrscr();
void Clreol();
void Gotoxy(int x, int y);
int Wherex();
int Wherey();
void Setcursortype(CursorType type);
void Textcolor(int colour);
void Textbackground(int colour);
// Formatted write at the cursor in the current colours; "\r" and "\n" move the cursor,
// text wraps and scrolls inside the window. Returns the number of characters written.
int Cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int Getch();   // blocks; an extended key gives 0 first, then its scan code
bool Kbhit();  // a key is waiting (it is not read)

// ---- DOS -------------------------------------------------------------------------

int Getdisk();              // current drive, 0 = A
int Setdisk(int drive);     // returns the number of drives; an unknown drive changes nothing
// The current directory of the current drive with its drive letter, e.g. "C:\GIFS".
// Returns false when it does not fit in length bytes (terminator included).
bool Getcwd(char* buffer, int length);
int Chdir(const char* path);  // 0 on success, -1 on failure
const char* Getenv(const char* name);  // nullptr when not set

// Directory search.
enum FileAttribute : uint8_t {
  attributeNormal = 0x00, attributeReadOnly = 0x01, attributeHidden = 0x02,
  attributeSystem = 0x04, attributeLabel = 0x08, attributeDirectory = 0x10, attributeArchive = 0x20,
};
struct Ffblk {
  char name[13] = {};  // 8.3, upper case
  int32_t size = 0;
  uint8_t attribute = 0;
  void* search = nullptr;  // the platform's search state; freed at the search's end
};
int Findfirst(const char* pattern, Ffblk* block, int attributes);  // 0 found, -1 none
int Findnext(Ffblk* block);                                          // 0 found, -1 no more

// Buffered files (stdio), binary only.
struct File;
File* Fopen(const char* path, const char* mode);  // only "rb"; nullptr on failure
int Setvbuf(File* file, char* buffer, int mode, size_t size);  // 0 on success
constexpr int fullyBuffered = 0;
size_t Fread(void* destination, size_t size, size_t count, File* file);
int Fgetc(File* file);  // the next byte, or -1 at the end of the file
int Fclose(File* file);

// Standard output of the program (the host process's standard output).
int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with status & 0xFF (-1 is 255). Flushes standard output first.
[[noreturn]] void Exitprogram(int status);

// The Ctrl-Break handler; a result of 0 ends the program.
void Ctrlbrk(int (*handler)());

// ---- PC speaker and timing -------------------------------------------------------

void Sound(unsigned frequencyHz);
void Nosound();
void Delay(unsigned milliseconds);

// ---- Far heap ----------------------------------------------------------------------

void* Farmalloc(uint32_t bytes);  // nullptr when the heap cannot supply the block
void Farfree(void* block);

}  // namespace pc

// The port and memory calls are inline for speed.
#include "pc/fast_path.h"
