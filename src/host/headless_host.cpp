#include "host/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "host/quoting.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "pc/vga/video_adapter.h"

namespace host {

namespace {

// The program's messages about the command's own words rather than the picture it names.
constexpr std::string_view commandMessages[] = {"Invalid command format", "Unknown option", "Unknown video mode"};

}  // namespace

HeadlessHost::HeadlessHost(KeyScript script, std::string snapshotDirectory, std::string exportPath,
                           std::string pictureWord)
    : script_(std::move(script)), pictureWord_(std::move(pictureWord)) {
  if (!snapshotDirectory.empty()) snapshots_.emplace(std::move(snapshotDirectory));
  if (!exportPath.empty()) export_.emplace(std::move(exportPath));
}

void HeadlessHost::Press(pc::Machine& machine, const ScriptKey& key) {
  if (key.kind == ScriptKey::Kind::ctrlBreak)
    machine.Keys().PressBreak();
  else
    machine.Keys().Push(key.key);
}

bool HeadlessHost::PressImmediateKeys(pc::Machine& machine) {
  bool pressed = false;
  while (const ScriptKey* key = script_.Next()) {
    if (!key->now) break;
    Press(machine, *key);
    script_.Advance();
    pressed = true;
  }
  return pressed;
}

void HeadlessHost::Fail(const std::string& what, const std::string& error) {
  std::fprintf(stderr, "velmo: cannot write %s: %s\n", what.c_str(), error.c_str());
  pc::Exitprogram(runFailedStatus);
}

void HeadlessHost::Poll(pc::Machine& machine) { PressImmediateKeys(machine); }

void HeadlessHost::Sleep(pc::Machine& machine, uint32_t milliseconds) {
  // A wait with the speaker silent is the viewer's delay; one with a tone is the tone.
  if (!export_ || !export_->RecordsDelays() || speakerOn_ || outcome_.Over()) return;
  // A wait is made of many short steps: while the adapter has taken no write, the screen
  // is the one already recorded, and the step only lengthens its frame.
  const uint64_t writes = machine.Video().Writes();
  if (writesAtDelay_ == writes && export_->Lengthen(milliseconds)) return;
  const pc::ScanOut screen = machine.Scanout();
  // A text screen is not recorded, so there is no frame of it to lengthen.
  writesAtDelay_ = screen.text ? std::nullopt : std::optional(writes);
  std::string error;
  if (!export_->Delay(screen, milliseconds, error)) Fail("the export", error);
}

void HeadlessHost::Watch(const pc::ScanOut& screen) {
  outcome_.AtKeyWait(screen);
  std::string error;
  if (export_ && !screen.text && !export_->PictureWait(screen, error)) Fail("the export", error);
  if (!outcome_.Over()) return;
  if (!outcome_.PictureShown() && !outcome_.Message().empty()) {
    const std::string& message = outcome_.Message();
    if (pictureWord_.empty() || std::ranges::find(commandMessages, message) != std::end(commandMessages))
      std::fprintf(stderr, "velmo: %s\n", message.c_str());
    else
      std::fprintf(stderr, "velmo: %s: %s\n", Quoted(pictureWord_).c_str(), message.c_str());
    // The program's answer to a command it cannot read names no option or word.
    if (outcome_.Message() == "Invalid command format")
      std::fputs("velmo: velmo --help lists the options and how to name pictures\n", stderr);
  }
  if (!export_) return;
  if (!outcome_.PictureShown()) {
    if (outcome_.Message().empty()) std::fputs("velmo: no picture was shown\n", stderr);
    pc::Exitprogram(commandFailedStatus);
  }
  if (!export_->Finish(error)) Fail("the export", error);
  pc::Exitprogram(0);
}

void HeadlessHost::WaitForKey(pc::Machine& machine) {
  // Keys pressed "at once" were there before the program blocked: no screen to show.
  if (PressImmediateKeys(machine)) return;
  if (snapshots_ || !outcome_.Over()) {
    // The outcome and text snapshots need the cells only; a picture is taken for a file,
    // indexed for PNG files, drawn for an animated GIF (which compares frames' colours).
    pc::ScanOut screen = machine.Scanout(pc::ScanOutPicture::omitted);
    if (!screen.text && (snapshots_ || (export_ && !outcome_.Over())))
      screen = machine.Scanout(export_ && export_->RecordsDelays() ? pc::ScanOutPicture::drawn
                                                                   : pc::ScanOutPicture::indexed);
    // An export run ends at the shell's first key wait after the command, before its snapshot.
    if (!outcome_.Over()) Watch(screen);
    std::string error;
    if (snapshots_ && !snapshots_->Write(screen, error)) Fail("a snapshot", error);
  }
  if (const ScriptKey* key = script_.Next()) {
    Press(machine, *key);
    script_.Advance();
    return;
  }
  if (++readsPastEnd_ > extraReadsAllowed) {
    std::fprintf(stderr, "velmo: the key script ended %d key reads ago and the program still reads keys\n",
                 extraReadsAllowed);
    pc::Exitprogram(runFailedStatus);
  }
  machine.Keys().Push(pc::Keyboard::escape);
}

int HeadlessHost::FinalStatus(int programStatus) const {
  const bool failed = outcome_.Over() && !outcome_.PictureShown() && !outcome_.Message().empty();
  return programStatus == 0 && failed ? commandFailedStatus : programStatus;
}

}  // namespace host
