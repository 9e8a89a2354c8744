// Stands between the terminal and the key library (libtermkey): only escape sequences that
// are keys reach it, whole. The library misreads others: a control sequence with an
// intermediate byte or a private marker before some finals indexes its tables out of bounds,
// a mouse report swallows the bytes after it, and a control string swallows everything up to
// its end. So those are dropped here, Ctrl-C is taken out of every context, and terminal
// replies are skipped only while a query waits for one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

class InputFilter {
 public:
  // Appends to `pass` what the library may see of `input`, up to and including the first
  // Ctrl-C (which is not passed on: it sets `ctrlC`). Returns how many bytes were taken.
  size_t Take(std::string_view input, std::string& pass, bool& ctrlC);

  // Something is held back that more bytes would complete or end.
  bool Holding() const { return state_ != State::ground; }
  // No more bytes came for a while: a held Esc is passed on, an unfinished sequence or
  // control string is dropped.
  void Release(std::string& pass);
  // The library was made to take everything it holds at face value: it starts afresh.
  void LibraryDrained() { utf8Continuations_ = 0; }

  // A query has been sent whose reply (ESC _ G ... ESC \) may still arrive: the next such
  // string is skipped. Off again once one was skipped, or once the device attributes, the
  // last answer of every query, have come.
  void ExpectReply(bool expect) { replyExpected_ = expect; }
  bool ReplyExpected() const { return replyExpected_; }

  static constexpr size_t longestString = 4096;  // longer than any reply

 private:
  enum class State { ground, escape, sequence, string, stringEscape };
  void Ground(char byte, std::string& pass);
  void EndSequence(char final, std::string& pass);
  void StartString();

  State state_ = State::ground;
  std::string held_;  // the escape sequence so far
  bool heldValid_ = true;
  size_t stringLength_ = 0;
  int utf8Continuations_ = 0;  // bytes still due in the UTF-8 character being passed on
  bool replyExpected_ = false;
};

}  // namespace frontend
