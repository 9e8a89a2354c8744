/*
 * Adds each wait to the clock only after the host's Sleep returns.
 */
#include "pc/clock.h"

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace pc {

void Clock::Delay(uint32_t milliseconds) {
  machine_.Keys().ServiceBreak();
  if (Host* host = machine_.AttachedHost()) host->Sleep(machine_, milliseconds);
  nowMs_ += milliseconds;
}

}  // namespace pc
