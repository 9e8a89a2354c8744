// The emulated PC in the terminal it was started from: the screen drawn into the terminal,
// keys read from it, the speaker on the audio device or as the terminal's bell.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/terminal/capabilities.h"
#include "host/terminal/dos_key.h"
#include "host/terminal/terminal_screen.h"
#include "host/terminal/terminal_session.h"
#include "pc/machine.h"

namespace frontend {

class SpeakerAudio;

struct TerminalOptions {
  std::optional<Graphics> graphics;  // unset: ask the terminal
  bool mute = false;
};

class TerminalHost : public pc::Host {
 public:
  // nullptr when standard input and output are not a terminal, or (with the reason in
  // whyNot) when it is one the screen cannot be drawn on.
  static std::unique_ptr<TerminalHost> Open(const TerminalOptions& options, std::string* whyNot = nullptr);
  ~TerminalHost() override;

  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, uint32_t milliseconds) override;
  void Speaker(pc::Machine& machine, uint32_t frequencyHz) override;

 private:
  TerminalHost(std::unique_ptr<TerminalSession> session, const Capabilities& capabilities, bool mute,
               bool replyLate, const int wakeFds[2]);
  void ReadKeys();
  bool DeliverKeys(pc::Machine& machine);  // true if any key (or a break) was handed over
  void Present(pc::Machine& machine);

  std::unique_ptr<TerminalSession> session_;
  Capabilities capabilities_;
  TerminalScreen screen_;
  std::unique_ptr<SpeakerAudio> audio_;
  bool mute_;
  bool replyLate_;  // the query's answers had not all come when it stopped waiting
  int64_t lastPresentMs_ = 0;

  // Keys travel from the reader thread to the machine through this queue; `keysWaiting_`
  // lets Poll see that there are none without a lock or a system call.
  std::mutex mutex_;
  std::condition_variable keyArrived_;
  std::deque<KeyEvent> keys_;
  std::atomic<bool> keysWaiting_ = false;
  int wakeFds_[2];  // a byte written here stops the reader
  std::thread reader_;
};

}  // namespace frontend
