// Standard error sent nowhere for a while. Audio and video libraries complain there when a
// device is missing, which would write over a terminal's screen; a missing device is no
// error here.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace frontend
