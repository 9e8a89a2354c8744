// Inline definitions of the port, interrupt-flag and memory calls of pc.h, so that the
// program's register and display-memory traffic reaches the display adapter without a
// function call per access. Included at the end of pc.h; nothing else includes it.
#pragma once

#include "pc/cpu.h"
#include "pc/port_bus.h"
#include "pc/system_memory.h"
#include "pc/vga/pipeline.h"

namespace pc {

class Machine;

namespace detail {

// The devices of the current machine (MakeCurrent fills it).
struct CurrentDevices {
  Machine* machine = nullptr;
  PortBus* bus = nullptr;
  PortBus::Recorder* recorder = nullptr;
  Cpu* cpu = nullptr;
  VgaPipeline* video = nullptr;
  SystemMemory* memory = nullptr;
};
inline CurrentDevices current;

inline bool InVideoPorts(uint16_t port) {
  return static_cast<uint16_t>(port - PortBus::videoFirst) <= PortBus::videoLast - PortBus::videoFirst;
}
inline uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFFu;
}
inline bool Recording() { return current.recorder->active != 0; }
inline void Record(BusAccess::Kind kind, uint16_t port, uint16_t value, uint8_t width) {
  current.recorder->Record({kind, port, value, width, current.cpu->InterruptsEnabled()});
}
inline bool InWindow(uint16_t segment, uint16_t offset, uint32_t bytes) {
  const uint32_t window = Linear(segment, offset) - VgaPipeline::windowBase;
  return offset + bytes <= 0x10000 && window < VgaPipeline::windowBytes && bytes <= VgaPipeline::windowBytes - window;
}
inline void Write8(uint16_t port, uint8_t value) {
  if (InVideoPorts(port)) return current.video->WritePort(port, value);
  current.bus->Write8(port, value);
}

}  // namespace detail

inline void Outportb(uint16_t port, uint8_t value) {
  if (detail::Recording()) detail::Record(BusAccess::Kind::write, port, value, 8);
  detail::Write8(port, value);
}

inline uint8_t Inportb(uint16_t port) {
  const uint8_t value = detail::InVideoPorts(port) ? detail::current.video->ReadPort(port)
                                                   : detail::current.bus->Read8(port);
  if (detail::Recording()) detail::Record(BusAccess::Kind::read, port, value, 8);
  return value;
}

// Forced inline: with a constant port both byte writes fold to the register stores, which
// the inliner's size estimate of the two full port decodes would otherwise forgo.
[[gnu::always_inline]] inline void Outport(uint16_t port, uint16_t value) {
  if (detail::Recording()) detail::Record(BusAccess::Kind::write, port, value, 16);
  detail::Write8(port, static_cast<uint8_t>(value));
  detail::Write8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

inline void Disable() { detail::current.cpu->SetInterruptsEnabled(false); }
inline void Enable() { detail::current.cpu->SetInterruptsEnabled(true); }

inline uint8_t Peekb(uint16_t segment, uint16_t offset) {
  const uint32_t linear = detail::Linear(segment, offset);
  if (linear - VgaPipeline::windowBase < VgaPipeline::windowBytes) {
    return detail::current.video->ReadMemory(linear - VgaPipeline::windowBase);
  }
  return detail::current.memory->Read(linear);
}

// Forced inline, as Outport: the video driver's row loops are made of these writes.
[[gnu::always_inline]] inline void Pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t linear = detail::Linear(segment, offset);
  if (linear - VgaPipeline::windowBase < VgaPipeline::windowBytes) {
    return detail::current.video->WriteMemory(linear - VgaPipeline::windowBase, value);
  }
  detail::current.memory->Write(linear, value);
}

// The low byte first, then the high byte at the next address (which may wrap in the segment
// for offset FFFFh, as on an 8086).
inline uint16_t Peek(uint16_t segment, uint16_t offset) {
  const uint8_t low = Peekb(segment, offset);
  const uint8_t high = Peekb(segment, static_cast<uint16_t>(offset + 1));
  return static_cast<uint16_t>(low | high << 8);
}

inline void Poke(uint16_t segment, uint16_t offset, uint16_t value) {
  Pokeb(segment, offset, static_cast<uint8_t>(value));
  Pokeb(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// A string store inside the display window (and the segment) is handed to the adapter
// whole, which stores it in bulk where it can; anything else goes byte by byte.
inline void Pokeblock(uint16_t segment, uint16_t offset, const uint8_t* source, uint16_t count) {
  if (detail::InWindow(segment, offset, count)) {
    return detail::current.video->CopyMemory(detail::Linear(segment, offset) - VgaPipeline::windowBase, source, count);
  }
  for (uint16_t i = 0; i < count; ++i) Pokeb(segment, static_cast<uint16_t>(offset + i), source[i]);
}

inline void Pokefill(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
  if (detail::InWindow(segment, offset, 2u * count)) {
    return detail::current.video->FillWords(detail::Linear(segment, offset) - VgaPipeline::windowBase, value, count);
  }
  for (uint16_t i = 0; i < count; ++i) Poke(segment, static_cast<uint16_t>(offset + 2 * i), value);
}

}  // namespace pc
