// How the command given on the command line ended, told by the screens at the key waits
// of a headless run, as a user would tell: a picture was shown (a key wait in a graphics
// mode), or the program's message stood in its message row (in the message colours). The
// command is over at the next key wait of the shell after that, or at the first one that
// shows neither (no command, or one that was left with Esc).
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

class CommandOutcome {
 public:
  void AtKeyWait(const pc::ScanOut& screen);

  bool Over() const { return over_; }
  bool PictureShown() const { return pictureShown_; }
  // The program's last message of the command, without the blanks around it; empty: none.
  const std::string& Message() const { return message_; }

 private:
  bool over_ = false;
  bool pictureShown_ = false;
  std::string message_;
};

}  // namespace host
