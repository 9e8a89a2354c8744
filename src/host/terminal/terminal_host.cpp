/*
 * Connects the emulated PC's keyboard, screen and speaker to a text terminal. A reader thread
 * decodes the input and queues the keys under a mutex; it does not touch the machine, which gets
 * them when Poll, Sleep or WaitForKey is called. Those calls also redraw the screen. The graphics
 * query runs before the reader starts, so that the two do not compete for the input, and a pipe
 * wakes the reader when the host is destroyed.
 */
#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminfo.h"
#include "host/window/speaker_audio.h"
#include "pc/keyboard.h"

namespace frontend {

namespace {

// A clock read through the vDSO: no system call, a few milliseconds of resolution.
int64_t CoarseNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How often progress is shown while the program draws: text and blocks cost little,
// whole images more.
int64_t PresentIntervalMs(Graphics graphics) { return graphics == Graphics::blocks ? 40 : 100; }

constexpr int queryTimeoutMs = 200;
// How long after the query a reply that missed its time may still come in among the keys.
constexpr int lateReplyMs = 2000;

// Why the terminal named by $TERM cannot show the screen; empty when it can.
std::string Unusable() {
  const char* type = std::getenv("TERM");
  const TerminfoEntry entry = LookUpTerminfo(type);
  if (entry.addressesCursor) return {};
  // The null and empty cases are tested first, because the other two append type to a string.
  const std::string which = type == nullptr || *type == '\0' ? "TERM is not set"
                            : entry.found                    ? std::string("TERM=") + type
                                                             : std::string("no terminfo entry for TERM=") + type;
  return "the terminal cannot place the cursor (" + which + "); use --display=none";
}

}  // namespace

// whyNot is filled in only when $TERM is the reason; the other failures return nullptr and leave
// it alone.
std::unique_ptr<TerminalHost> TerminalHost::Open(const TerminalOptions& options, std::string* whyNot) {
  if (!isatty(0) || !isatty(1)) return nullptr;
  if (std::string reason = Unusable(); !reason.empty()) {
    if (whyNot) *whyNot = reason;
    return nullptr;
  }
  std::unique_ptr<TerminalSession> session = TerminalSession::Open();
  if (!session) return nullptr;
  const TerminalEnvironment environment = TerminalEnvironment::FromProcess();
  QueryAnswers answers;
  bool replyLate = false;
  if (!options.graphics && !environment.insideTmux) {
    const std::string replies = session->Ask(terminalQuery, QueryAnswered, queryTimeoutMs);
    answers = ParseQueryAnswers(replies);
    // An answer still incomplete after the timeout may arrive later, so the key reader is told to
    // expect it.
    replyLate = !QueryAnswered(replies);
  }
  const Capabilities capabilities = ChooseCapabilities(options.graphics, answers, environment);
  int wakeFds[2];
  if (pipe(wakeFds) != 0) return nullptr;  // no way to stop a key reader
  return std::unique_ptr<TerminalHost>(
      new TerminalHost(std::move(session), capabilities, options.mute, replyLate, wakeFds));
}

TerminalHost::TerminalHost(std::unique_ptr<TerminalSession> session, const Capabilities& capabilities, bool mute,
                           bool replyLate, const int wakeFds[2])
    : session_(std::move(session)),
      capabilities_(capabilities),
      screen_(capabilities),
      mute_(mute),
      replyLate_(replyLate),
      wakeFds_{wakeFds[0], wakeFds[1]} {
  if (!mute_) audio_ = SpeakerAudio::Open();
  // Started last, since the thread uses session_, replyLate_ and wakeFds_ at once.
  reader_ = std::thread(&TerminalHost::ReadKeys, this);
}

TerminalHost::~TerminalHost() {
  // One byte in the pipe wakes the reader's poll. The descriptors are closed after the join, as
  // the reader may use them until then.
  const char stop = 0;
  (void)!write(wakeFds_[1], &stop, 1);
  reader_.join();
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  if (audio_) audio_->Drain();  // the last tone is heard to its end
}

void TerminalHost::ReadKeys() {
  const char* terminalName = std::getenv("TERM");
  KeyDecoder decoder(terminalName ? terminalName : "xterm");
  decoder.ExpectReply(replyLate_);
  const int64_t replyDeadlineMs = CoarseNowMs() + lateReplyMs;
  KeyDecoder::Status status = KeyDecoder::Status::none;
  while (true) {
    if (decoder.ReplyExpected() && CoarseNowMs() >= replyDeadlineMs) decoder.ExpectReply(false);
    pollfd fds[2] = {{session_->InputFd(), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    const bool incomplete = status == KeyDecoder::Status::incomplete;
    // An unfinished sequence waits 25 ms for more bytes, an awaited reply waits until its
    // deadline, and otherwise poll blocks until there is input or the stop byte.
    const int timeoutMs = incomplete                 ? KeyDecoder::escapeWaitMs
                          : decoder.ReplyExpected() ? static_cast<int>(std::max<int64_t>(0, replyDeadlineMs - CoarseNowMs()))
                                                    : -1;
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) continue;  // a signal (a resize)
    if (fds[1].revents) return;
    std::deque<KeyEvent> events;
    KeyEvent event;
    bool gone = false;
    if (ready == 0) {
      // Nothing came in time, so what the decoder holds is final: a lone Esc becomes the Esc key.
      status = decoder.Flush(event);
    } else {
      char buffer[256];
      const ssize_t count = read(session_->InputFd(), buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count > 0) decoder.Push(std::string_view(buffer, static_cast<size_t>(count)));
      // End of input and read errors other than an interruption both count as a lost terminal.
      gone = count <= 0;
      status = decoder.Next(event);
    }
    while (status == KeyDecoder::Status::key) {
      if (event.kind == KeyEvent::Kind::suspend) {
        // Handled here because DeliverKeys would take a suspend event for a key. Keys decoded
        // before it in this round are queued after the call returns.
        session_->Suspend();
      } else {
        events.push_back(event);
      }
      status = decoder.Next(event);
    }
    // When the terminal is gone nobody can type any more: that ends the program.
    if (gone) events.push_back(KeyEvent{KeyEvent::Kind::ctrlBreak, {}});
    if (!events.empty()) {
      // The flag is set under the mutex, so that WaitForKey cannot miss it between its test and
      // its wait.
      std::lock_guard lock(mutex_);
      keys_.insert(keys_.end(), events.begin(), events.end());
      keysWaiting_ = true;
      keyArrived_.notify_all();
    }
    if (gone) return;
  }
}

bool TerminalHost::DeliverKeys(pc::Machine& machine) {
  // The flag is tested first, so that polling without keys takes no lock.
  if (!keysWaiting_.load(std::memory_order_acquire)) return false;
  std::deque<KeyEvent> events;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short, and the machine is then called without it.
    events.swap(keys_);
    keysWaiting_ = false;
  }
  for (const KeyEvent& event : events) {
    if (event.kind == KeyEvent::Kind::ctrlBreak) {
      machine.Keys().PressBreak();
    } else {
      machine.Keys().Push(pc::Key{event.key.ascii, event.key.scan});
    }
  }
  return !events.empty();
}

void TerminalHost::Present(pc::Machine& machine) {
  // Invalidate has to come before Frame, so that the loss counts for this frame.
  if (session_->TakeScreenLost()) screen_.Invalidate();
  const std::string frame = screen_.Frame(machine.Scanout(), session_->Size());
  if (!frame.empty()) session_->Write(frame);
  // Set after the writing, and even when there was nothing to write, so that Poll leaves the full
  // interval before the next frame.
  lastPresentMs_ = CoarseNowMs();
}

void TerminalHost::WaitForKey(pc::Machine& machine) {
  Present(machine);
  while (!DeliverKeys(machine)) {
    std::unique_lock lock(mutex_);
    // Wakes for keys, and now and then to redraw after a resize.
    if (!keyArrived_.wait_for(lock, std::chrono::milliseconds(100), [this] { return keysWaiting_.load(); })) {
      // Drawing with the mutex held would keep the reader from queueing keys.
      lock.unlock();
      Present(machine);
    }
  }
}

void TerminalHost::Poll(pc::Machine& machine) {
  DeliverKeys(machine);
  if (CoarseNowMs() - lastPresentMs_ >= PresentIntervalMs(capabilities_.graphics)) Present(machine);
}

void TerminalHost::Sleep(pc::Machine& machine, uint32_t milliseconds) {
  Present(machine);
  if (audio_) audio_->Pass(milliseconds);
  // Keys that arrive meanwhile do not shorten the pause; they are delivered after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  DeliverKeys(machine);
}

void TerminalHost::Speaker(pc::Machine&, uint32_t frequencyHz) {
  if (mute_) return;
  if (audio_) {
    audio_->Sound(frequencyHz);
  } else if (frequencyHz != 0) {
    // Without audio a tone becomes a terminal bell, whatever its pitch; frequency 0 rings nothing.
    session_->Write("\a");
  }
}

}  // namespace frontend
