// A DOS stdio stream for untranslated reading of one host file. DOS runs with BREAK ON:
// each read from the file (one buffer's worth) first checks for Ctrl-Break, so a program
// reading a long file can be stopped however long the file is.
#pragma once

#include <cstddef>
#include <memory>

namespace pc {

class Keyboard;

struct File {
 public:
  // Takes ownership of fd, an open regular file; keyboard is where Ctrl-Break is seen.
  File(int fd, Keyboard& keyboard);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Makes buffer (size bytes) the stream's buffer; a null buffer makes the stream take
  // one of its own. Refused (-1) once reading has begun, for another mode or for size 0.
  int SetBuffer(char* buffer, int mode, size_t size);
  size_t Read(void* destination, size_t size, size_t count);
  int GetByte();  // -1 at the end of the file or on a read error

 private:
  bool Refill();

  static constexpr size_t defaultBufferBytes = 512;  // BUFSIZ of the DOS compilers
  static constexpr size_t largestOwnBufferBytes = 65535;

  int fd_;
  Keyboard& keyboard_;
  std::unique_ptr<char[]> ownBuffer_;
  char* buffer_;
  size_t capacity_;
  size_t position_ = 0, filled_ = 0;
  bool started_ = false;  // a read has happened: the buffer may no longer change
  bool ended_ = false;    // end of file or a read error seen
};

}  // namespace pc
