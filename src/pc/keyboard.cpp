/*
 * Passes keys from the host to the program through a locked queue, and Ctrl-Break through an
 * atomic flag. The flag is acted on only when the program side calls in, so the break handler runs
 * on the caller's thread.
 */
#include "pc/keyboard.h"

#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

void Keyboard::Push(Key key) {
  std::lock_guard lock(mutex_);
  queue_.push_back(key);
}

bool Keyboard::Empty() const {
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

std::optional<Key> Keyboard::Pop() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

int Keyboard::Read() {
  ServiceBreak();
  if (pendingScan_) {
    int scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  std::optional<Key> key = Pop();
  // WaitForKey may return with only a Ctrl-Break or with nothing queued, so both are looked at
  // again after each wait.
  while (!key) {
    Host* host = machine_.AttachedHost();
    // Without a host nobody can type: the read gives Esc, which ends every key wait.
    if (host == nullptr) {
      key = escape;
      break;
    }
    host->WaitForKey(machine_);
    ServiceBreak();
    key = Pop();
  }
  if (key->ascii != 0) return key->ascii;
  // A key {0, 72} returns 0 now and 72 on the next Read, ahead of the queue.
  pendingScan_ = key->scan;
  return 0;
}

bool Keyboard::Waiting() {
  CheckBreak();
  return pendingScan_.has_value() || !Empty();
}

void Keyboard::CheckBreak() {
  if (Host* host = machine_.AttachedHost()) host->Poll(machine_);
  ServiceBreak();
}

void Keyboard::ServiceBreak() {
  // Clearing the flag before the handler runs means a press during the handler is kept for the
  // next call.
  if (!breakPressed_.exchange(false)) return;
  if (breakHandler_ == nullptr || breakHandler_() == 0) Exitprogram(breakExitStatus);
}

}  // namespace pc
