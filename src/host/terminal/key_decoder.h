// Turns the bytes a terminal sends for keystrokes into DOS keys. It decodes bytes that are
// pushed into it, so it needs no terminal of its own (tests feed it byte strings).
#pragma once

#include <optional>
#include <string_view>

#include "host/terminal/dos_key.h"

struct TermKey;

namespace frontend {

class KeyDecoder {
 public:
  // terminalName: the terminal type whose key sequences to expect (usually $TERM).
  explicit KeyDecoder(const char* terminalName);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Terminal replies that arrive among the keys are dropped: control strings and CSI
  // reports by the decoder, kitty's graphics replies (ESC _ G ... ESC \) here.
  void Push(std::string_view bytes);

  enum class Status { key, none, incomplete };
  // The next complete keystroke. `incomplete` means the bytes so far could begin a longer
  // sequence (a lone Esc): call Flush once escapeWaitMs have passed without more bytes.
  Status Next(KeyEvent& event);
  // Takes what is buffered at face value (a lone Esc becomes the Esc key).
  Status Flush(KeyEvent& event);

  static constexpr int escapeWaitMs = 25;

 private:
  void Forward(std::string_view bytes);

  TermKey* termKey_;
  // Inside a graphics reply: how many bytes so far, and whether the last was ESC.
  bool inReply_ = false, replyEscape_ = false;
  size_t replyLength_ = 0;
};

}  // namespace frontend
