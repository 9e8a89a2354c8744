/*
 * Serves block and byte reads from one buffer that Refill loads from the descriptor. The bytes
 * from position_ up to filled_ are unread; when the two meet, the readers call Refill, and its
 * failure is final because ended_ is never cleared.
 */
#include "pc/dos_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "pc/keyboard.h"
#include "pc/pc.h"

namespace pc {

File::File(int fd, Keyboard& keyboard)
    : fd_(fd),
      keyboard_(keyboard),
      ownBuffer_(new char[defaultBufferBytes]),
      buffer_(ownBuffer_.get()),
      capacity_(defaultBufferBytes) {}

File::~File() { close(fd_); }

int File::SetBuffer(char* buffer, int mode, size_t size) {
  if (started_ || mode != fullyBuffered || size == 0) return -1;
  if (buffer == nullptr) {
    if (size > largestOwnBufferBytes) return -1;
    // Allocated before the old buffer is released, so a failure leaves the stream working with the
    // buffer it had.
    char* own = new (std::nothrow) char[size];
    if (own == nullptr) return -1;
    ownBuffer_.reset(own);
    buffer = own;
  } else {
    // From here the caller's memory is used directly and must stay valid for as long as the stream
    // is read.
    ownBuffer_.reset();
  }
  buffer_ = buffer;
  capacity_ = size;
  return 0;
}

bool File::Refill() {
  started_ = true;
  if (ended_) return false;
  keyboard_.CheckBreak();
  ssize_t got;
  do {
    got = read(fd_, buffer_, capacity_);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    ended_ = true;
    return false;
  }
  position_ = 0;
  filled_ = static_cast<size_t>(got);
  return true;
}

size_t File::Read(void* destination, size_t size, size_t count) {
  if (size == 0 || count == 0) return 0;
  // Keeps size * count from wrapping round to a small number.
  if (count > SIZE_MAX / size) count = SIZE_MAX / size;
  size_t wanted = size * count;
  size_t done = 0;
  auto* bytes = static_cast<char*>(destination);
  while (done < wanted) {
    if (position_ == filled_ && !Refill()) break;
    size_t chunk = std::min(wanted - done, filled_ - position_);
    std::memcpy(bytes + done, buffer_ + position_, chunk);
    position_ += chunk;
    done += chunk;
  }
  // Only whole items count: with size 4 and 10 bytes left the result is 2, though all 10 bytes
  // were copied and consumed.
  return done / size;
}

int File::GetByte() {
  if (position_ == filled_ && !Refill()) return -1;
  // The cast makes byte FFh return 255, distinct from the -1 of the end.
  return static_cast<unsigned char>(buffer_[position_++]);
}

}  // namespace pc
