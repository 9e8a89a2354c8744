/*
 * Runs the steps of a parsed port script in order against the emulated PC and turns the recording
 * ones into text lines. Each step owns the Record at its own index, so Perform can let Evaluate
 * look back at what an earlier step read and compute a value to write from it. Format then prints
 * the filled record. Interrupts are enabled at the end, whatever state the script left them in.
 */
#include "host/portscript/port_script_run.h"

#include <cstdio>

#include "pc/pc.h"

namespace host {

namespace {

// What a recording step left: one value, or AX BX CX DX of an int10 call.
struct Record {
  std::array<uint16_t, 4> words{};
};

// A negative record index marks a plain literal, returned without applying any steps. Otherwise
// the chosen word of that record goes through the steps from left to right, and the result is cut
// to 16 bits.
uint16_t Evaluate(const PortValue& value, const std::vector<Record>& records) {
  if (value.record < 0) return value.literal;
  uint32_t result = records[static_cast<size_t>(value.record)].words[static_cast<size_t>(value.recordRegister)];
  for (const PortValue::Step& step : value.steps) {
    switch (step.op) {
      case '&': result &= step.operand; break;
      case '|': result |= step.operand; break;
      case '^': result ^= step.operand; break;
      // Masked at once so that bits pushed past bit 15 cannot return with a later right shift:
      // 0x8001 shifted left by 1 gives 0x0002.
      case '<': result = (result << step.operand) & 0xFFFFu; break;
      case '>': result >>= step.operand; break;
      // Rotates the low byte left and drops the high byte: 0x81 by 1 gives 0x102 | 0x01, cut to
      // 0x03.
      case '%': {
        const uint32_t low = result & 0xFFu;
        result = ((low << step.operand) | (low >> ((8 - step.operand) & 7u))) & 0xFFu;
        break;
      }
      default: break;
    }
  }
  return static_cast<uint16_t>(result);
}

uint8_t Low(uint16_t value) { return static_cast<uint8_t>(value); }

std::string Format(const PortStep& step, const Record& record) {
  char value[64];
  if (step.operation == PortOperation::int10) {
    std::snprintf(value, sizeof value, "ax=%04X bx=%04X cx=%04X dx=%04X", record.words[0], record.words[1],
                  record.words[2], record.words[3]);
  } else if (step.operation == PortOperation::inb || step.operation == PortOperation::rdb) {
    std::snprintf(value, sizeof value, "%02X", record.words[0]);
  } else {
    std::snprintf(value, sizeof value, "%04X", record.words[0]);
  }
  return std::to_string(step.line) + " " + step.text + " = " + value;
}

// Performs one step; returns what it records (nothing for the others).
Record Perform(const PortStep& step, const std::vector<Record>& records) {
  Record record;
  // The cast wraps the offset inside the segment, so the byte after FFFF is 0000.
  const auto at = [&](uint32_t i) { return static_cast<uint16_t>(step.offset + i); };
  switch (step.operation) {
    case PortOperation::mode:
    case PortOperation::int10: {
      pc::Registers registers;
      registers.ax = step.registers[0];
      registers.bx = step.registers[1];
      registers.cx = step.registers[2];
      registers.dx = step.registers[3];
      pc::Int10(registers);
      record.words = {registers.ax, registers.bx, registers.cx, registers.dx};
      break;
    }
    case PortOperation::outb:
      pc::Outportb(step.port, Low(Evaluate(step.value, records)));
      break;
    case PortOperation::outw:
      pc::Outport(step.port, Evaluate(step.value, records));
      break;
    case PortOperation::inb:
      record.words[0] = pc::Inportb(step.port) & step.mask;
      break;
    case PortOperation::wrb:
      pc::Pokeb(step.segment, step.offset, Low(Evaluate(step.value, records)));
      break;
    case PortOperation::wrw:
      pc::Poke(step.segment, step.offset, Evaluate(step.value, records));
      break;
    case PortOperation::rdb:
      record.words[0] = pc::Peekb(step.segment, step.offset);
      break;
    case PortOperation::rdw:
      record.words[0] = pc::Peek(step.segment, step.offset);
      break;
    case PortOperation::fill: {
      const uint8_t value = Low(Evaluate(step.value, records));
      for (uint32_t i = 0; i < step.count; ++i) pc::Pokeb(step.segment, at(i), value);
      break;
    }
    case PortOperation::sum: {
      uint32_t sum = 0;
      for (uint32_t i = 0; i < step.count; ++i) sum += pc::Peekb(step.segment, at(i));
      // Keeps the sum modulo 65536: 300 bytes of FF add up to 76500, recorded as 2AD4.
      record.words[0] = static_cast<uint16_t>(sum);
      break;
    }
    case PortOperation::cli:
      pc::Disable();
      break;
    case PortOperation::sti:
      pc::Enable();
      break;
  }
  return record;
}

}  // namespace

std::vector<std::string> RunPortScript(const PortScript& script) {
  // Sized up front so that record indices equal step indices, even for steps that record nothing.
  // A record not yet filled reads as zeros.
  std::vector<Record> records(script.steps.size());
  std::vector<std::string> lines;
  for (size_t i = 0; i < script.steps.size(); ++i) {
    const PortStep& step = script.steps[i];
    records[i] = Perform(step, records);
    if (Records(step.operation)) lines.push_back(Format(step, records[i]));
  }
  // The peer re-enables interrupts once the script is done; so does this machine.
  pc::Enable();
  return lines;
}

}  // namespace host
