// The ISA I/O bus: devices claim port ranges; the display adapter owns 3B0h-3DFh and is
// reached without a table look-up. Open bus reads FFh. Program-side accesses can be
// recorded (before a 16-bit write is split) and unclaimed accesses are listed for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class VgaPipeline;

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual void WritePort(uint16_t port, uint8_t value) = 0;
  virtual uint8_t ReadPort(uint16_t port) = 0;
};

struct PortRange {
  uint16_t first = 0, last = 0;  // both included
};

// One access the program made through pc.h, in order.
struct BusAccess {
  enum class Kind : uint8_t { write, read, int10 };
  Kind kind = Kind::write;
  uint16_t port = 0;    // 0010h for int10
  uint16_t value = 0;   // the value written or read; AX on entry for int10
  uint8_t width = 8;    // 8 or 16 bits (0 for int10)
  bool interruptsEnabled = true;

  bool operator==(const BusAccess&) const = default;
};

struct UnclaimedAccess {
  uint16_t port = 0;
  bool write = false;
  bool operator==(const UnclaimedAccess&) const = default;
};

class PortBus {
 public:
  static constexpr uint16_t videoFirst = 0x3B0, videoLast = 0x3DF;

  void AttachVideo(VgaPipeline* video) { video_ = video; }
  // A device claims ports outside the display adapter's range (or, for a super-VGA
  // chip, any port the adapter does not decode itself).
  void Claim(PortRange range, PortDevice& device);

  // Bus cycles as any bus master makes them (the BIOS uses these): not recorded.
  void Write8(uint16_t port, uint8_t value);
  uint8_t Read8(uint16_t port);
  // An 8-bit card sees a 16-bit OUT as the low byte at port, the high byte at port + 1.
  void Write16(uint16_t port, uint16_t value) {
    Write8(port, static_cast<uint8_t>(value));
    Write8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }

  // Ports no device answers, in order of access.
  void WriteUnclaimed(uint16_t port) { unclaimed_.push_back({port, true}); }
  uint8_t ReadUnclaimed(uint16_t port) {
    unclaimed_.push_back({port, false});
    return 0xFF;
  }
  const std::vector<UnclaimedAccess>& Unclaimed() const { return unclaimed_; }

  // The recorder of program-side accesses (pc.h calls), off until started. It keeps
  // packed 64-bit words in a buffer allocated when recording starts, so that a recording
  // fast path neither allocates nor calls; accesses beyond the capacity are counted as lost.
  struct Recorder {
    uint64_t active = 0;
    uint64_t count = 0, capacity = 0, lost = 0;
    std::vector<uint64_t> words;
    void Record(const BusAccess& access) {
      if (count == capacity) {
        ++lost;
        return;
      }
      words[count++] = Pack(access);
    }
  };
  void StartRecording(std::size_t capacity = std::size_t{1} << 18);
  void StopRecording() { recorder_.active = 0; }
  bool Recording() const { return recorder_.active != 0; }
  std::vector<BusAccess> Recorded() const;
  uint64_t RecordingLost() const { return recorder_.lost; }
  void ClearRecorded() { recorder_.count = recorder_.lost = 0; }
  Recorder& ProgramRecorder() { return recorder_; }

  static uint64_t Pack(const BusAccess& access) {
    return static_cast<uint64_t>(access.kind) | static_cast<uint64_t>(access.port) << 8 |
           static_cast<uint64_t>(access.value) << 24 | static_cast<uint64_t>(access.width) << 40 |
           static_cast<uint64_t>(access.interruptsEnabled) << 48;
  }
  static BusAccess Unpack(uint64_t word) {
    return {static_cast<BusAccess::Kind>(word & 0xFF), static_cast<uint16_t>(word >> 8),
            static_cast<uint16_t>(word >> 24), static_cast<uint8_t>(word >> 40), ((word >> 48) & 1) != 0};
  }

  // The device that claimed a port outside the display adapter's range, if any.
  PortDevice* ClaimantOf(uint16_t port) const;

 private:
  struct Claimed {
    PortRange range;
    PortDevice* device;
  };
  VgaPipeline* video_ = nullptr;
  std::vector<Claimed> claimed_;
  std::vector<UnclaimedAccess> unclaimed_;
  Recorder recorder_;
};

}  // namespace pc
