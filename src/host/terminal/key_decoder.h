// Turns the bytes a terminal sends for keystrokes into DOS keys. It decodes bytes that are
// pushed into it, so it needs no terminal of its own (tests feed it byte strings).
#pragma once

#include <deque>
#include <string_view>

#include "host/terminal/dos_key.h"
#include "host/terminal/input_filter.h"

struct TermKey;

namespace frontend {

class KeyDecoder {
 public:
  // terminalName: the terminal type whose key sequences to expect (usually $TERM).
  explicit KeyDecoder(const char* terminalName);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Terminal replies that arrive among the keys are dropped: control strings, reports, and
  // kitty's graphics reply (ESC _ G ... ESC \) while one is expected.
  void Push(std::string_view bytes);
  // The start-up query went unanswered so far: its reply may still arrive among the keys.
  void ExpectReply(bool expect) { filter_.ExpectReply(expect); }
  bool ReplyExpected() const { return filter_.ReplyExpected(); }

  enum class Status { key, none, incomplete };
  // The next complete keystroke. `incomplete` means the bytes so far could begin a longer
  // sequence (a lone Esc, a reply): call Flush once escapeWaitMs have passed without more
  // bytes.
  Status Next(KeyEvent& event);
  // Takes what is buffered at face value (a lone Esc becomes the Esc key, an unfinished
  // sequence or reply is dropped).
  Status Flush(KeyEvent& event);

  static constexpr int escapeWaitMs = 25;

 private:
  void Forward(std::string_view bytes);
  // Moves the keys the library has decoded into `ready_`; `force` takes what it holds at
  // face value.
  void Drain(bool force);

  InputFilter filter_;
  TermKey* termKey_;
  std::deque<KeyEvent> ready_;
  bool libraryWaits_ = false;  // the library holds the start of a longer sequence
};

}  // namespace frontend
