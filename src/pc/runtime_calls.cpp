// The pc.h calls of the run-time library's services: console, keyboard, DOS, exit, break,
// speaker, timing and far heap. Each forwards to the current machine's device.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/dos_file.h"
#include "pc/far_heap.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/speaker.h"

namespace pc {
namespace {

// Formats in two passes: the first only measures, the second writes into a string of that size.
// The measuring pass uses up its argument list, so it runs on a copy and leaves the caller's list
// for the second. An empty result and a formatting error both come back as an empty string.
std::string Format(const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  // The extra byte is for the terminator vsnprintf writes, and the resize below removes it again.
  // For "%d" with 42 the length is 2, the buffer 3 bytes and the returned text "42".
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Only the low byte of the status is kept, so 256 ends the process with 0 and -1 with 255.
[[noreturn]] void ExitProcess(int status) {
  std::fflush(stdout);
  std::exit(status & 0xFF);
}

// Never null: it starts as the process exit and SetExitHandler puts that back for a null handler,
// so Exitprogram can call it unchecked.
ExitHandler exitHandler = ExitProcess;

}  // namespace

// ---- Text console --------------------------------------------------------------------

void Textmode(int mode) { Current().Text().SetTextMode(mode); }
void Window(int left, int top, int right, int bottom) { Current().Text().SetWindow(left, top, right, bottom); }
void Clrscr() { Current().Text().ClearWindow(); }
void Clreol() { Current().Text().ClearToEndOfRow(); }
void Gotoxy(int x, int y) { Current().Text().MoveCursor(x, y); }
int Wherex() { return Current().Text().CursorX(); }
int Wherey() { return Current().Text().CursorY(); }
void Setcursortype(CursorType type) { Current().Text().SetCursorVisible(type != noCursor); }
void Textcolor(int colour) { Current().Text().SetForeground(colour); }
void Textbackground(int colour) { Current().Text().SetBackground(colour); }

// Returns the number of bytes formatted, which is 0 when Format fails.
int Cprintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = Format(format, arguments);
  va_end(arguments);
  Current().Text().Write(text);
  return static_cast<int>(text.size());
}

int Getch() { return Current().Keys().Read(); }
bool Kbhit() { return Current().Keys().Waiting(); }

// ---- DOS -----------------------------------------------------------------------------

int Getdisk() { return Current().Disk().CurrentDrive(); }
int Setdisk(int drive) { return Current().Disk().SelectDrive(drive); }

bool Getcwd(char* buffer, int length) {
  std::string directory = Current().Disk().CurrentDirectory();
  // The size must include the terminator: a directory of 3 characters needs a length of at least
  // 4. Negative lengths are refused before the cast, which would turn them into huge sizes. On
  // failure the buffer is left untouched.
  if (buffer == nullptr || length < 0 || directory.size() + 1 > static_cast<size_t>(length)) return false;
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return true;
}

int Chdir(const char* path) { return Current().Disk().ChangeDirectory(path); }
const char* Getenv(const char* name) { return Current().Disk().Environment(name); }

int Findfirst(const char* pattern, Ffblk* block, int attributes) {
  return Current().Disk().FindFirst(pattern, block, attributes);
}
int Findnext(Ffblk* block) { return Current().Disk().FindNext(block); }

File* Fopen(const char* path, const char* mode) { return Current().Disk().Open(path, mode); }

int Setvbuf(File* file, char* buffer, int mode, size_t size) {
  // The file calls here use the pointer Valid returns, not the caller's, and turn a null from it
  // into their own error value: -1 here and in Fgetc, 0 items in Fread.
  File* open = Current().Disk().Valid(file);
  return open == nullptr ? -1 : open->SetBuffer(buffer, mode, size);
}

size_t Fread(void* destination, size_t size, size_t count, File* file) {
  File* open = Current().Disk().Valid(file);
  return open == nullptr || destination == nullptr ? 0 : open->Read(destination, size, count);
}

int Fgetc(File* file) {
  File* open = Current().Disk().Valid(file);
  return open == nullptr ? -1 : open->GetByte();
}

int Fclose(File* file) { return Current().Disk().Close(file); }

int Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = Format(format, arguments);
  va_end(arguments);
  // Unlike Cprintf, which writes to the text console directly, this output goes through the DOS
  // device.
  Current().Disk().Write(text);
  return static_cast<int>(text.size());
}

// A null handler restores the process exit.
void SetExitHandler(ExitHandler handler) { exitHandler = handler != nullptr ? handler : ExitProcess; }

// The handler sees the status as DOS reports it, status & 0xFF.
void Exitprogram(int status) {
  // The flush has to come before the handler, because a handler is not expected to return and
  // nothing after it can be relied on to run.
  Current().Disk().Flush();
  exitHandler(status & 0xFF);
  // A handler must not return; should one do so, the process still ends.
  ExitProcess(status);
}

void Ctrlbrk(int (*handler)()) { Current().Keys().SetBreakHandler(handler); }

// ---- PC speaker and timing -------------------------------------------------------------

void Sound(unsigned frequencyHz) { Current().Beeper().Sound(frequencyHz); }
void Nosound() { Current().Beeper().Silence(); }
void Delay(unsigned milliseconds) { Current().Time().Delay(milliseconds); }

// ---- Far heap --------------------------------------------------------------------------

void* Farmalloc(uint32_t bytes) { return Current().Heap().Allocate(bytes); }
void Farfree(void* block) { Current().Heap().Free(block); }

}  // namespace pc
