// A fresh emulated PC per test, made current for the pc:: calls.
#pragma once

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/pc.h"

namespace pc::test {

class MachineTest : public ::testing::Test {
 protected:
  explicit MachineTest(AdapterKind adapter = AdapterKind::vga) : machine_(Config(adapter)) { MakeCurrent(&machine_); }
  ~MachineTest() override { MakeCurrent(nullptr); }

  static MachineConfig Config(AdapterKind adapter) {
    MachineConfig config;
    config.adapter = adapter;
    return config;
  }

  void SetMode(uint8_t mode) {
    Registers registers;
    registers.ax = mode;
    Int10(registers);
  }
  // Register reads through the bus, as the program makes them.
  uint8_t ReadIndexed(uint16_t port, uint8_t index) {
    Outportb(port, index);
    return Inportb(static_cast<uint16_t>(port + 1));
  }
  uint8_t ReadAttribute(uint8_t index) {
    Inportb(0x3DA);
    Outportb(0x3C0, index);
    const uint8_t value = Inportb(0x3C1);
    Inportb(0x3DA);
    Outportb(0x3C0, 0x20);
    return value;
  }

  Machine machine_;
};

class EgaMachineTest : public MachineTest {
 protected:
  EgaMachineTest() : MachineTest(AdapterKind::ega) {}
};

}  // namespace pc::test
