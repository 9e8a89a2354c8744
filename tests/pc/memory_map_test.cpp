// Where a CPU write to A0000h-BFFFFh lands in display memory, for every GR06 memory map,
// every addressing of the planes and a bank offset, checked against an oracle written
// from the register documents alone: one switch for the window, one for the addressing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

enum class Planes { planar, oddEven, chain4, linear };

const char* Name(Planes planes) {
  switch (planes) {
    case Planes::planar: return "planar";
    case Planes::oddEven: return "odd/even";
    case Planes::chain4: return "chain-4";
    case Planes::linear: return "linear chain-4";
  }
  return "?";
}

struct Landing {
  unsigned planeMask;  // the planes written (with Map Mask 0Fh)
  uint32_t offset;     // within each plane
  bool operator==(const Landing&) const = default;
};

std::string Describe(const std::optional<Landing>& landing) {
  if (!landing) return "outside the window";
  std::ostringstream text;
  text << "planes " << landing->planeMask << " offset " << std::hex << landing->offset;
  return text.str();
}

// GR06 bits 2-3: 0 = A0000h 128K, 1 = A0000h 64K, 2 = B0000h 32K, 3 = B8000h 32K; outside
// the window nothing is decoded. The bank offset is added to the window address; the
// planes are then addressed as the memory mode says, wrapping at the plane size.
std::optional<Landing> Documented(unsigned memoryMap, Planes planes, uint32_t bankOffset, uint32_t physical,
                                  uint32_t planeBytes) {
  uint32_t start = 0, size = 0;
  switch (memoryMap) {
    case 0: start = 0xA0000; size = 0x20000; break;
    case 1: start = 0xA0000; size = 0x10000; break;
    case 2: start = 0xB0000; size = 0x08000; break;
    case 3: start = 0xB8000; size = 0x08000; break;
  }
  if (physical < start || physical >= start + size) return std::nullopt;
  const uint32_t a = physical - start + bankOffset;
  const uint32_t wrap = planeBytes - 1;
  switch (planes) {
    case Planes::planar: return Landing{0xF, a & wrap};
    case Planes::oddEven: return Landing{(a & 1) != 0 ? 0xAu : 0x5u, (a & ~1u) & wrap};
    case Planes::chain4: return Landing{1u << (a & 3), (a & ~3u) & wrap};
    case Planes::linear: return Landing{1u << (a & 3), (a >> 2) & wrap};
  }
  return std::nullopt;
}

constexpr uint32_t probes[] = {0xA0000, 0xA0001, 0xA0006, 0xA1235, 0xA7FFF, 0xA8000, 0xAFFFF,
                               0xB0000, 0xB0003, 0xB7FFF, 0xB8000, 0xB8005, 0xBFFFF};
constexpr uint8_t marker = 0x5A;

class MemoryMapTest : public ::testing::Test {
 protected:
  void Start(AdapterKind adapter, uint32_t memoryKB) {
    MachineConfig config;
    config.adapter = adapter;
    config.videoMemoryKB = memoryKB;
    machine_.emplace(config);
    MakeCurrent(&*machine_);
    Registers registers;
    registers.ax = 0x12;
    Int10(registers);
  }
  void TearDown() override { MakeCurrent(nullptr); }

  static void Graphics(uint8_t index, uint8_t value) { Outport(0x3CE, static_cast<uint16_t>(value << 8 | index)); }
  static void Sequencer(uint8_t index, uint8_t value) { Outport(0x3C4, static_cast<uint16_t>(value << 8 | index)); }

  // Write mode 0 straight through, every plane enabled, the memory map and the addressing.
  static void Select(unsigned memoryMap, Planes planes) {
    Sequencer(0x02, 0x0F);
    Sequencer(0x04, planes == Planes::planar ? 0x06 : planes == Planes::oddEven ? 0x02 : 0x0E);
    Graphics(0x01, 0x00);
    Graphics(0x03, 0x00);
    Graphics(0x04, 0x00);
    Graphics(0x05, planes == Planes::oddEven ? 0x10 : 0x00);
    Graphics(0x06, static_cast<uint8_t>(memoryMap << 2 | (planes == Planes::oddEven ? 0x03 : 0x01)));
    Graphics(0x08, 0xFF);
  }

  // Writes the marker at the physical address and reports where display memory changed
  // (nothing else may have), then writes zero back the same way.
  std::optional<Landing> Probe(uint32_t physical, uint32_t planeBytes) {
    const auto segment = static_cast<uint16_t>(physical >> 4);
    const auto offset = static_cast<uint16_t>(physical & 0xF);
    Pokeb(segment, offset, marker);
    std::optional<Landing> found;
    const VideoAdapter& video = machine_->Video();
    for (uint32_t at = 0; at < planeBytes; ++at) {
      unsigned mask = 0;
      for (unsigned plane = 0; plane < 4; ++plane) {
        const uint8_t byte = video.PlaneByte(plane, at);
        if (byte == marker) mask |= 1u << plane;
        if (byte != marker && byte != 0) ADD_FAILURE() << "plane " << plane << " offset " << at << " holds " << int{byte};
      }
      if (mask == 0) continue;
      if (found) ADD_FAILURE() << "a second landing at offset " << std::hex << at;
      found = Landing{mask, at};
    }
    Pokeb(segment, offset, 0);
    return found;
  }

  // Every probe in every map and addressing; bankOf(map, planes) gives the board's bank
  // offset there.
  template <typename BankOf>
  void ExpectDocumentedLandings(Planes chained, uint32_t planeBytes, BankOf bankOf) {
    for (unsigned memoryMap = 0; memoryMap < 4; ++memoryMap) {
      for (Planes planes : {Planes::planar, Planes::oddEven, chained}) {
        Select(memoryMap, planes);
        const uint32_t bankOffset = bankOf(memoryMap, planes);
        for (uint32_t physical : probes) {
          const std::optional<Landing> expected = Documented(memoryMap, planes, bankOffset, physical, planeBytes);
          EXPECT_EQ(Describe(Probe(physical, planeBytes)), Describe(expected))
              << "map " << memoryMap << ", " << Name(planes) << ", bank offset " << std::hex << bankOffset
              << ", address " << physical;
        }
      }
    }
  }

  std::optional<Machine> machine_;
};

TEST_F(MemoryMapTest, IbmVgaDecodesEachMapAndAddressing) {
  Start(AdapterKind::vga, 256);
  ExpectDocumentedLandings(Planes::chain4, 0x10000, [](unsigned, Planes) { return 0u; });
}

// The ET4000 addresses chained memory linearly and banks the 64 KB window (3CDh bits 0-3
// write bank, 64 KB units); the model banks it in the chained modes only, the program's
// super-VGA modes.
TEST_F(MemoryMapTest, Et4000BanksOnlyTheSixtyFourKilobyteWindow) {
  Start(AdapterKind::tseng4, 512);
  for (unsigned bank : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "bank " << bank);
    Outportb(0x3CD, static_cast<uint8_t>(bank << 4 | bank));
    ExpectDocumentedLandings(Planes::linear, 0x20000,
                             [bank](unsigned memoryMap, Planes planes) {
                               return memoryMap == 1 && planes == Planes::linear ? bank * 0x10000u : 0u;
                             });
  }
}

// Reads decode the same window: outside it they answer FFh.
TEST_F(MemoryMapTest, ReadsOutsideTheWindowAnswerFF) {
  Start(AdapterKind::vga, 256);
  for (unsigned memoryMap = 0; memoryMap < 4; ++memoryMap) {
    Select(memoryMap, Planes::planar);
    for (uint32_t physical : probes) {
      const auto segment = static_cast<uint16_t>(physical >> 4);
      const auto offset = static_cast<uint16_t>(physical & 0xF);
      Pokeb(segment, offset, marker);
      const bool inside = Documented(memoryMap, Planes::planar, 0, physical, 0x10000).has_value();
      EXPECT_EQ(Peekb(segment, offset), inside ? marker : 0xFF) << "map " << memoryMap << std::hex << " at " << physical;
      Pokeb(segment, offset, 0);
    }
  }
}

}  // namespace
}  // namespace pc::test
