// The keyboard buffer: DOS key codes queued by the host (from any thread) and read by the
// program one code at a time, plus the Ctrl-Break line and the program's break handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace pc {

class Machine;

struct Key {
  uint8_t ascii = 0;  // 0 for an extended key
  uint8_t scan = 0;   // the key's scan code, delivered after the 0 of an extended key
};

class Keyboard {
 public:
  // The exit status of a program that a Ctrl-Break ends: 128 + SIGINT, as a shell reports
  // a program ended by an interrupt.
  static constexpr int breakExitStatus = 130;

  explicit Keyboard(Machine& machine) : machine_(machine) {}

  // Host side: thread-safe.
  void Push(Key key);
  void PressBreak() { breakPressed_ = true; }  // also safe in a signal handler
  bool BreakPending() const { return breakPressed_; }
  bool Empty() const;

  // Program side.
  int Read();      // blocks through the host; an extended key gives 0, then its scan code
  bool Waiting();  // polls the host; true while a code (or the second code of a key) waits
  void SetBreakHandler(int (*handler)()) { breakHandler_ = handler; }
  // Runs the break handler if Ctrl-Break was pressed; a result of 0 (or no handler) ends
  // the program with breakExitStatus.
  void ServiceBreak();
  // What DOS does on its calls with BREAK ON: lets the host deliver what was typed, then
  // services a Ctrl-Break.
  void CheckBreak();

  static constexpr Key escape{27, 1};

 private:
  std::optional<Key> Pop();

  Machine& machine_;
  mutable std::mutex mutex_;
  std::deque<Key> queue_;
  std::optional<uint8_t> pendingScan_;
  std::atomic<bool> breakPressed_ = false;
  static_assert(std::atomic<bool>::is_always_lock_free);
  int (*breakHandler_)() = nullptr;
};

}  // namespace pc
