// The processor state the program can change: the interrupt flag (CLI / STI).
#pragma once

namespace pc {

class Cpu {
 public:
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  void SetInterruptsEnabled(bool enabled) { interruptsEnabled_ = enabled; }

 private:
  bool interruptsEnabled_ = true;
};

}  // namespace pc
