// The super-VGA extension interface, exercised through a small chip made for the test.
#include <optional>

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/vga/chipset.h"
#include "pc/vga/scanout.h"
#include "pc/vga/video_adapter.h"
#include "pc/vga/video_bios.h"

namespace pc::test {
namespace {

// Bank register at 3CDh (write bank bits 0-3, read bank bits 4-7, 64 KB units), an index
// pair at 1CEh/1CFh, extension SR0Bh and CR33h, the packed mode switched by SR0Bh bit 0.
class TestChip : public Chipset {
 public:
  uint32_t DefaultMemoryKB() const override { return 512; }
  // Port 3C5h is named here although WritePort has no branch for it, so a sequencer data write
  // that wrongly came here would be lost. The pair 1CEh/1CFh is not named, because the bus learns
  // of it through ExtraPorts.
  bool ClaimsPort(uint16_t port) const override { return port == 0x3CD || port == 0x3C5; }
  std::vector<PortRange> ExtraPorts() const override { return {{0x1CE, 0x1CF}}; }
  void WritePort(uint16_t port, uint8_t value) override {
    if (port == 0x3CD) bank_ = value;
    if (port == 0x1CE) extendedIndex_ = value;
    // Data sticks only while the index is B2h. Under another index the write is dropped and the
    // read gives 0.
    if (port == 0x1CF && extendedIndex_ == 0xB2) extended_ = value;
  }
  uint8_t ReadPort(uint16_t port) override {
    if (port == 0x3CD) return bank_;
    if (port == 0x1CF) return extendedIndex_ == 0xB2 ? extended_ : 0x00;
    return 0xFF;
  }
  // SR02 is claimed without storage behind it: WriteIndexed ignores it and ReadIndexed would
  // answer with CR33.
  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return (file == RegisterFileId::sequencer && (index == 0x0B || index == 0x02)) ||
           (file == RegisterFileId::crtc && index == 0x33);
  }
  void WriteIndexed(RegisterFileId file, uint8_t index, uint8_t value) override {
    if (file == RegisterFileId::sequencer && index == 0x0B) mode_ = value;
    // Cutting the value to four bits makes the chip's register recognizable: 3Ah written reads
    // back as 0Ah.
    if (file == RegisterFileId::crtc) crtc33_ = static_cast<uint8_t>(value & 0x0F);
  }
  uint8_t ReadIndexed(RegisterFileId file, uint8_t index) override {
    if (file == RegisterFileId::sequencer && index == 0x0B) return mode_;
    return crtc33_;
  }
  BankMapping Mapping() const override {
    // The read offset comes first, then the write offset. A bank value of 21h gives 20000h for
    // reads and 10000h for writes.
    return {(bank_ >> 4) * 0x10000u, (bank_ & 0x0Fu) * 0x10000u, (mode_ & 1) != 0};
  }
  std::optional<PackedDisplay> PackedDisplayMode() const override {
    if ((mode_ & 1) == 0) return std::nullopt;
    return PackedDisplay{640, 480, 0, 640};
  }
  // Returns true when the chip has handled the call. The whole of AX is compared, so other calls
  // give false.
  bool Int10(Registers& registers, VideoBios& bios) override {
    if (registers.ax == 0x6F00) {
      registers.bx = 0x5637;
      return true;
    }
    if (registers.ax == 0x002E) {
      bios.SetStandardMode(0x13, true);
      // The packed bit is set through the sequencer's index and data ports, so it takes the
      // claimed-index path into WriteIndexed.
      bios.Out(0x3C4, 0x0B, 0x01);
      return true;
    }
    return false;
  }
  void FillRom(std::span<uint8_t> rom) const override {
    rom[0x40] = '3';
    rom[0x41] = '1';
  }

 private:
  uint8_t bank_ = 0, mode_ = 0, crtc33_ = 0, extendedIndex_ = 0, extended_ = 0;
};

class ChipsetTest : public ::testing::Test {
 protected:
  ChipsetTest()
      : video_(VideoFamily::vga, 512, bus_, std::make_unique<TestChip>()), bios_(bus_, video_, memory_) {
    bus_.AttachVideo(&video_);
    // Without this claim, accesses to 1CEh and 1CFh would have no owner on the bus.
    for (const PortRange& range : video_.Chip()->ExtraPorts()) bus_.Claim(range, video_);
    video_.Chip()->FillRom(memory_.Rom());
    bios_.SetStandardMode(0x03, true);
  }
  void Call(uint16_t ax) {
    Registers registers;
    registers.ax = ax;
    bios_.Int10(registers);
  }

  // The order of these members matters: video_ is built from bus_, and bios_ from all three before
  // it.
  PortBus bus_;
  SystemMemory memory_;
  VideoAdapter video_;
  VideoBios bios_;
};

TEST_F(ChipsetTest, ClaimedPortsAndIndexesReachTheChipAndTheRestStaysStandard) {
  bus_.Write8(0x3CD, 0x21);
  EXPECT_EQ(bus_.Read8(0x3CD), 0x21);
  bus_.Write8(0x1CE, 0xB2);
  bus_.Write8(0x1CF, 0x5A);
  EXPECT_EQ(bus_.Read8(0x1CF), 0x5A);
  // The low byte 33h goes to the index port and the high byte 3Ah to the data port 3D5h.
  bus_.Write16(0x3D4, 0x3A33);
  bus_.Write8(0x3D4, 0x33);
  EXPECT_EQ(bus_.Read8(0x3D5), 0x0A);
  // 3C5h and the standard SR02 stay the core's even though the chip asked for them.
  bus_.Write16(0x3C4, 0x0302);
  EXPECT_EQ(video_.Sequencer()[0x02], 0x03);
  EXPECT_TRUE(bus_.Unclaimed().empty());
}

TEST_F(ChipsetTest, SeparateReadAndWriteBanksOffsetTheWindow) {
  bios_.SetStandardMode(0x12, true);
  // In planar addressing the offset counts plane bytes: 512 KB are 128 KB per plane.
  bus_.Write8(0x3CD, 0x01);  // write bank 1, read bank 0
  video_.WriteMemory(0x0010, 0x77);
  // Window offset 0010h plus write bank 1 gives 10010h, which still lies within the plane's 20000h
  // bytes.
  EXPECT_EQ(video_.PlaneByte(0, 0x10010), 0x77);
  EXPECT_EQ(video_.PlaneByte(0, 0x00010), 0x00);
  EXPECT_EQ(video_.ReadMemory(0x0010), 0x00);
  bus_.Write8(0x3CD, 0x10);  // read bank 1
  EXPECT_EQ(video_.ReadMemory(0x0010), 0x77);
}

TEST_F(ChipsetTest, PackedModeAddressesMemoryLinearlyAndWrapsAtTheBoardSize) {
  Call(0x002E);
  EXPECT_TRUE(video_.CurrentMapping().packed);
  bus_.Write8(0x3CD, 0x04);  // bank 4 of 8
  video_.WriteMemory(0x1235, 0x9C);
  EXPECT_EQ(video_.LinearByte(4 * 0x10000 + 0x1235), 0x9C);
  bus_.Write8(0x3CD, 0x09);  // bank 9 of a 512 KB board is bank 1
  video_.WriteMemory(0x0000, 0x42);
  EXPECT_EQ(video_.LinearByte(0x10000), 0x42);
  // The palette entry is the pixel value written above, 9Ch, so its colour can be looked for in
  // the picture.
  bus_.Write8(0x3C8, 0x9C);
  for (int component = 10; component <= 30; component += 10) bus_.Write8(0x3C9, static_cast<uint8_t>(component));
  const ScanOut screen = RenderScanout(video_);
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  // A row has as many bytes as pixels, so the address is also the pixel number: 266805 is row 416,
  // column 565. Each pixel takes three bytes in the output.
  const std::size_t at = static_cast<std::size_t>(4 * 0x10000 + 0x1235) * 3;  // 640 bytes per row, 640 pixels
  // Six-bit palette values are scaled to eight bits with integer division: 10 becomes 40 and 30
  // becomes 121.
  EXPECT_EQ(screen.rgb[at], 10 * 255 / 63);
  EXPECT_EQ(screen.rgb[at + 2], 30 * 255 / 63);
}

TEST_F(ChipsetTest, BiosExtensionIsAskedFirstAndTheRomCarriesTheChipsBytes) {
  Registers registers;
  registers.ax = 0x6F00;
  bios_.Int10(registers);
  EXPECT_EQ(registers.bx, 0x5637);
  // Offset 40h of the ROM image appears at C0040h, so the image starts at C0000h.
  EXPECT_EQ(memory_.Read(0xC0040), '3');
  EXPECT_EQ(memory_.Read(0xC0041), '1');
}

}  // namespace
}  // namespace pc::test
