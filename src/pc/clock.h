// The machine's time in milliseconds. It moves only when the program waits, so a headless
// run takes no real time for the waits and tests see exact times.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Clock {
 public:
  explicit Clock(Machine& machine) : machine_(machine) {}

  uint64_t NowMs() const { return nowMs_; }
  // The program's wait: Ctrl-Break is serviced, the host sleeps (or not), time advances.
  void Delay(uint32_t milliseconds);

 private:
  Machine& machine_;
  uint64_t nowMs_ = 0;
};

}  // namespace pc
