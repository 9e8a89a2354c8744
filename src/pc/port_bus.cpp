/*
 * Sends each byte access on the bus to one place: the attached display adapter for its own port
 * range, else the first device that claimed the port, else the unclaimed list, where a read gives
 * FFh.
 */
#include "pc/port_bus.h"

#include "pc/vga/pipeline.h"

namespace pc {

void PortBus::StartRecording(std::size_t capacity) {
  // Record stores by index and never grows the buffer, so it gets its full size here; an earlier
  // recording is dropped.
  recorder_.words.assign(capacity, 0);
  recorder_.capacity = capacity;
  recorder_.count = recorder_.lost = 0;
  recorder_.active = 1;
}

std::vector<BusAccess> PortBus::Recorded() const {
  std::vector<BusAccess> accesses;
  accesses.reserve(recorder_.count);
  for (uint64_t i = 0; i < recorder_.count; ++i) accesses.push_back(Unpack(recorder_.words[i]));
  return accesses;
}

void PortBus::Claim(PortRange range, PortDevice& device) { claimed_.push_back({range, &device}); }

PortDevice* PortBus::ClaimantOf(uint16_t port) const {
  // Claims are searched in the order they were made, so the earlier one wins an overlap.
  for (const Claimed& claimed : claimed_) {
    if (port >= claimed.range.first && port <= claimed.range.last) return claimed.device;
  }
  return nullptr;
}

void PortBus::Write8(uint16_t port, uint8_t value) {
  if (port >= videoFirst && port <= videoLast && video_ != nullptr) {
    video_->WritePort(port, value);
  } else if (PortDevice* device = ClaimantOf(port)) {
    device->WritePort(port, value);
  } else {
    WriteUnclaimed(port);
  }
}

uint8_t PortBus::Read8(uint16_t port) {
  if (port >= videoFirst && port <= videoLast && video_ != nullptr) return video_->ReadPort(port);
  if (PortDevice* device = ClaimantOf(port)) return device->ReadPort(port);
  return ReadUnclaimed(port);
}

}  // namespace pc
