// Register-level checks of the board-model faults that the cross-check with the peer
// emulator brought up, each at the smallest sequence of port writes that shows it.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/vga/video_adapter.h"

namespace {

class Board {
 public:
  explicit Board(pc::AdapterKind adapter) : machine_(Config(adapter)) { pc::MakeCurrent(&machine_); }
  ~Board() { pc::MakeCurrent(nullptr); }

  void SetMode(uint8_t mode) {
    pc::Registers registers;
    registers.ax = mode;
    pc::Int10(registers);
  }
  uint8_t ReadGraphics(uint8_t index) {
    pc::Outportb(0x3CE, index);
    return pc::Inportb(0x3CF);
  }
  // The attribute index byte as written (bit 5 = palette address source), then the data.
  void WriteAttribute(uint8_t indexByte, uint8_t value) {
    pc::Inportb(0x3DA);
    pc::Outportb(0x3C0, indexByte);
    pc::Outportb(0x3C0, value);
  }
  pc::Machine& Machine() { return machine_; }

 private:
  static pc::MachineConfig Config(pc::AdapterKind adapter) {
    pc::MachineConfig config;
    config.adapter = adapter;
    return config;
  }
  pc::Machine machine_;
};

TEST(ParadiseTest, ModeSetLeavesTheExtensionRegistersLockedAtBankZero) {
  Board board(pc::AdapterKind::paradise);
  board.SetMode(0x5F);
  EXPECT_EQ(board.ReadGraphics(0x0F) & 0x07, 0x00) << "PR5 lock bits";
  EXPECT_EQ(board.ReadGraphics(0x09), 0x00) << "PR0A";
  // Locked: a bank write is ignored.
  pc::Outport(0x3CE, 0x1009);
  EXPECT_EQ(board.ReadGraphics(0x09), 0x00);
}

// PR0A keeps all 8 bits; bits 0-6 count the window start in 4 KB units.
TEST(ParadiseTest, BankRegisterKeepsBit7WhichSelectsNoMemory) {
  Board board(pc::AdapterKind::paradise);
  board.SetMode(0x5F);
  pc::Outport(0x3CE, 0x050F);
  pc::Outport(0x3CE, 0x0009);
  pc::Pokeb(0xA000, 0x1000, 0xA1);  // linear 1000h
  pc::Outport(0x3CE, 0x8109);
  EXPECT_EQ(board.ReadGraphics(0x09), 0x81);
  EXPECT_EQ(pc::Peekb(0xA000, 0x0000), 0xA1) << "the window starts at 4 KB, as with 01h";
}

}  // namespace
