// Port scripts: plain-text lists of bus operations (BIOS calls, port and memory accesses)
// that run the same way on this machine and on a peer emulator, so that the two answer
// sheets can be compared line by line.
//
// One operation per line, '#' starts a comment, numbers are hex digits without prefix:
//   mode NN                            int 10h with AX = 00NNh, BX = CX = DX = 0
//   int10 ax=HHHH [bx=] [cx=] [dx=]    records "ax=HHHH bx=HHHH cx=HHHH dx=HHHH" after the call
//   outb PORT VAL / outw PORT VAL      one 8-bit / 16-bit OUT
//   inb PORT [MASK]                    records the byte read, ANDed with MASK
//   wrb SEG:OFF VAL / wrw SEG:OFF VAL  one byte / word store
//   rdb SEG:OFF / rdw SEG:OFF          records the byte / word loaded
//   fill SEG:OFF COUNT VAL             COUNT byte stores at ascending addresses
//   sum SEG:OFF COUNT                  records the sum (mod 10000h) of COUNT byte loads
//   cli / sti
// A recording line may end with "as NAME"; a later VAL may then be "$NAME" (for an int10
// record "$NAME.ax" .. ".dx") followed by operators applied left to right in 16 bits:
// &HH and, |HH or, ^HH xor, <N shift left, >N shift right, %N rotate the low byte left
// (the result is that byte). A byte operand takes the low 8 bits.
// Each record prints as "LINE TOKENS = VALUE" (tokens as written, single spaces).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class PortOperation { mode, int10, outb, outw, inb, wrb, wrw, rdb, rdw, fill, sum, cli, sti };

// A VAL operand: a literal, or an earlier record followed by operators.
struct PortValue {
  struct Step {
    char op = '&';  // & | ^ < > %
    uint16_t operand = 0;
  };
  uint16_t literal = 0;
  int record = -1;    // index of the referenced operation; -1: the literal
  int recordRegister = 0;  // for an int10 record: 0 ax, 1 bx, 2 cx, 3 dx
  std::vector<Step> steps;
};

struct PortStep {
  PortOperation operation = PortOperation::cli;
  int line = 0;      // 1-based line in the script
  std::string text;  // the line's tokens, single spaces, comment removed
  uint16_t port = 0;
  uint16_t segment = 0, offset = 0;
  uint32_t count = 0;                  // fill, sum: 1 .. 10000h
  uint8_t mask = 0xFF;                 // inb
  std::array<uint16_t, 4> registers{};  // mode, int10: AX BX CX DX on entry
  PortValue value;                      // outb, outw, wrb, wrw, fill
  std::string name;                     // "as NAME", or empty
};

bool Records(PortOperation operation);

struct PortScript {
  std::vector<PortStep> steps;
  std::vector<std::string> machines;  // from a "# machines: a b c" comment
};

// nullopt and "line N: what is wrong" for a script that cannot be run.
std::optional<PortScript> ParsePortScript(std::string_view text, std::string& error);

}  // namespace host
