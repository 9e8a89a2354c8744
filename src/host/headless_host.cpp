#include "host/headless_host.h"

#include <cstdio>

#include "pc/keyboard.h"
#include "pc/pc.h"

namespace host {

HeadlessHost::HeadlessHost(KeyScript script, std::string snapshotDirectory) : script_(std::move(script)) {
  if (!snapshotDirectory.empty()) snapshots_.emplace(std::move(snapshotDirectory));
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

void HeadlessHost::Poll(pc::Machine& machine) { PressImmediateKeys(machine); }

void HeadlessHost::WaitForKey(pc::Machine& machine) {
  // Keys pressed "at once" were there before the program blocked: no screen to show.
  if (PressImmediateKeys(machine)) return;
  if (snapshots_) {
    std::string error;
    if (!snapshots_->Write(machine.Scanout(), error)) {
      std::fprintf(stderr, "velmo: cannot write a snapshot: %s\n", error.c_str());
      pc::Exitprogram(runFailedStatus);
    }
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

}  // namespace host
