// The port-script reader and runner: the format's operations, expressions and records, and
// a clear message with the line number for every script that cannot be run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/portscript/port_script.h"
#include "host/portscript/port_script_run.h"
#include "pc/cpu.h"
#include "pc/machine.h"

namespace {

// Each call builds a fresh machine, so no memory or register state carries over between scripts. A
// parse failure is recorded with EXPECT and gives an empty list, because ASSERT cannot be used in
// a function that returns a value.
std::vector<std::string> RunScript(const std::string& text, pc::AdapterKind adapter = pc::AdapterKind::vga) {
  std::string error;
  const std::optional<host::PortScript> script = host::ParsePortScript(text, error);
  EXPECT_TRUE(script.has_value()) << error;
  if (!script) return {};
  pc::MachineConfig config;
  config.adapter = adapter;
  pc::Machine machine(config);
  pc::MakeCurrent(&machine);
  std::vector<std::string> lines = host::RunPortScript(*script);
  pc::MakeCurrent(nullptr);
  return lines;
}

// Expects refusal: a script that parses is itself recorded as a failure, before the caller
// compares the message.
std::string ParseError(const std::string& text) {
  std::string error;
  EXPECT_FALSE(host::ParsePortScript(text, error).has_value()) << text;
  return error;
}

// Scratch bytes in the BIOS inter-application area, which no device touches.
TEST(PortScriptTest, RecordsEveryReadInScriptOrderWithTheTokensAsWritten) {
  const std::vector<std::string> lines = RunScript(
      "# comment line\n"
      "MODE 03\n"
      "wrb 0000:04F0   A5      # trailing comment\n"
      "\n"
      "rdb 0000:4F0 as x\n"
      "wrw 0000:04F2 1234\n"
      "rdw 0000:04F2\n"
      "rdb 0000:04F3\n"
      "fill 0000:04F8 8 11\n"
      "sum 0000:04F8 8\n"
      "int10 ax=1A00\n"
      "int10 AX=1200 Bx=5510\n"
      "outb 3C4 02\n"
      "outb 3C5 0F\n"
      "inb 3C5\n"
      "inb 3C4 07\n"
      "cli\n"
      "sti\n");
  // Only reads, sums and int10 calls leave a record; modes, writes, fills, cli and sti do not.
  // Comment and blank lines still count, so the first record is numbered 5. The byte at 04F3 is 12
  // because the word 1234 is stored low byte first, and eight bytes of 11 add up to 88, all in
  // hex.
  const std::vector<std::string> expected = {
      "5 rdb 0000:4F0 as x = A5",
      "7 rdw 0000:04F2 = 1234",
      "8 rdb 0000:04F3 = 12",
      "10 sum 0000:04F8 8 = 0088",
      "11 int10 ax=1A00 = ax=001A bx=0008 cx=0000 dx=0000",
      "12 int10 AX=1200 Bx=5510 = ax=1200 bx=0003 cx=0009 dx=0000",
      "15 inb 3C5 = 0F",
      "16 inb 3C4 07 = 02",
  };
  EXPECT_EQ(lines, expected);
}

TEST(PortScriptTest, ExpressionsApplyTheirOperatorsLeftToRightIn16Bits) {
  // x is the byte A5, w the word A53C and dcc the int10 record. "$x&0F|30^01" shows the strict
  // order: 05, then 35, then 34, where C precedence would give 35. "%" rotates the low byte left
  // within 8 bits, so "$w%1" turns 3C into 78 and drops A5. Shifts work on 16 bits with a hex
  // count: "$w<4" loses the leading A, and "$x<F" moves bit 0 up to bit 15.
  const struct {
    const char* expression;
    const char* stored;  // the word read back
  } cases[] = {
      {"$x", "00A5"},        {"$x%4", "005A"},       {"$x<8|3C", "A53C"},  {"$x&0F|30^01", "0034"},
      {"$w>8", "00A5"},      {"$w<4", "53C0"},       {"$w%1", "0078"},     {"$w^FFFF", "5AC3"},
      {"$dcc.bx|1200", "1208"}, {"$dcc.ax&FF00", "0000"}, {"$x<F", "8000"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = RunScript(std::string("wrb 0000:04F0 A5\n"
                                                           "rdb 0000:04F0 as x\n"
                                                           "wrw 0000:04F2 A53C\n"
                                                           "rdw 0000:04F2 as w\n"
                                                           "int10 ax=1A00 as dcc\n"
                                                           "wrw 0000:04F4 ") +
                                               c.expression + "\nrdw 0000:04F4\n");
    ASSERT_EQ(lines.size(), 4u) << c.expression;
    EXPECT_EQ(lines[3], std::string("7 rdw 0000:04F4 = ") + c.stored) << c.expression;
  }
}

// Unlike a literal such as 100, which is refused for a byte, an expression is cut to its low byte:
// 1234 stores 34, and 1234&FF0F = 1204 sends 04. A word write to 3CE covers two ports: 3408 puts
// index 08 in 3CE and 34 in 3CF, which the last read returns.
TEST(PortScriptTest, AByteOperandTakesTheLowByteOfTheExpression) {
  const std::vector<std::string> lines = RunScript(
      "wrw 0000:04F0 1234\n"
      "rdw 0000:04F0 as w\n"
      "wrb 0000:04F2 $w\n"
      "outb 3C4 02\n"
      "outb 3C5 $w&FF0F\n"
      "rdb 0000:04F2\n"
      "inb 3C5\n"
      "outw 3CE $w<8|08\n"
      "inb 3CF\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"2 rdw 0000:04F0 as w = 1234", "6 rdb 0000:04F2 = 34",
                                             "7 inb 3C5 = 04", "9 inb 3CF = 34"}));
}

// The window is the adapter's: a fill and a sum of display memory go through it byte by byte.
TEST(PortScriptTest, FillAndSumCoverAWholeSegment) {
  // Counts are hex, so 10000 is 65536 bytes, and that many ones sum to 10000, which is 0000 in 16
  // bits. The second sum shows that the fill reached the end of the segment: fifteen bytes of 01
  // plus the FF at FFFF make 10E.
  const std::vector<std::string> lines = RunScript(
      "mode 13\n"
      "fill A000:0000 10000 01\n"
      "sum A000:0000 10000\n"
      "fill A000:FFFF 1 FF\n"
      "sum A000:FFF0 10\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"3 sum A000:0000 10000 = 0000", "5 sum A000:FFF0 10 = 010E"}));
}

TEST(PortScriptTest, InterruptsAreEnabledAgainWhenTheScriptEnds) {
  // Built by hand instead of through RunScript, because the processor has to be examined after the
  // run while the machine still exists.
  pc::Machine machine(pc::MachineConfig{});
  pc::MakeCurrent(&machine);
  std::string error;
  const auto script = host::ParsePortScript("cli\n", error);
  ASSERT_TRUE(script.has_value());
  host::RunPortScript(*script);
  EXPECT_TRUE(machine.Processor().InterruptsEnabled());
  pc::MakeCurrent(nullptr);
}

TEST(PortScriptTest, TheMachinesCommentNamesThePeersMachineTypes) {
  std::string error;
  const auto script = host::ParsePortScript("# machines: vgaonly svga_et4000\nmode 03\n", error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->machines, (std::vector<std::string>{"vgaonly", "svga_et4000"}));
  // The machines line is read for its names but makes no step; only the mode set counts.
  EXPECT_EQ(script->steps.size(), 1u);
}

// Accesses may end exactly at the segment's end but not beyond it: a word at FFFF would need FFFF
// + 2 = 10001 bytes, over the 10000 there are. A "$name" must be recorded on an earlier line, so
// one recorded later is refused like an unknown one. Shift counts are a single hex digit, which
// makes "$x<10" a bad expression, while "%8" is well formed but too large for an 8-bit rotate.
TEST(PortScriptTest, ScriptsThatCannotRunAreRefusedWithTheLineNumber) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"mode 03\njump 10\n", "line 2: unknown operation 'jump'"},
      {"mode 100\n", "line 1: mode 100 exceeds FF"},
      {"mode\n", "line 1: mode takes one hex mode number"},
      {"outb 3C4\n", "line 1: out takes PORT VAL"},
      {"outb 3C4 100\n", "line 1: value 100 exceeds FF"},
      {"outw 3C4 10000\n", "line 1: value 10000 exceeds FFFF"},
      {"outb 3G4 01\n", "line 1: port '3G4' is not a hex number"},
      {"inb 3C5 1 2\n", "line 1: inb takes PORT [MASK]"},
      {"rdb A000\n", "line 1: address 'A000' is not SEG:OFF in hex"},
      {"rdb A000:10000\n", "line 1: address 'A000:10000' is not SEG:OFF in hex"},
      {"rdw A000:FFFF\n", "line 1: FFFF + 2 runs past the end of the segment"},
      {"fill A000:0001 10000 00\n", "line 1: 1 + 10000 runs past the end of the segment"},
      {"sum A000:0000 0\n", "line 1: count must be at least 1"},
      {"sum A000:0000 10001\n", "line 1: count 10001 exceeds 10000"},
      {"cli now\n", "line 1: cli and sti take no arguments"},
      {"int10 bx=0001\n", "line 1: int10 needs ax="},
      {"int10 ax=0003 ax=0004\n", "line 1: ax given twice"},
      {"int10 ax=0003 si=0001\n", "line 1: int10 takes ax=HHHH [bx=HHHH] [cx=HHHH] [dx=HHHH], got 'si=0001'"},
      {"int10 ax=1012 bx=0000 cx=0010\n", "line 1: int10 ax=1012 takes a table at ES:DX, which a port script cannot pass"},
      {"outb 3C4 01 as x\n", "line 1: only recording operations take 'as NAME'"},
      {"inb 3C5 as X\n", "line 1: bad name 'X' (lower case letters, digits, _)"},
      {"inb 3C5 as 1x\n", "line 1: bad name '1x' (lower case letters, digits, _)"},
      {"inb 3C5 as x\ninb 3C5 as x\n", "line 2: name 'x' already used on line 1"},
      {"outb 3C5 $y\n", "line 1: '$y' names no earlier recording"},
      {"outb 3C5 $y\ninb 3C5 as y\n", "line 1: '$y' names no earlier recording"},
      {"int10 ax=1A00 as d\noutb 3C5 $d\n", "line 2: '$d' is an int10 record; say which register (.ax .bx .cx .dx)"},
      {"inb 3C5 as x\noutb 3C5 $x.ax\n", "line 2: '$x' is not an int10 record"},
      {"inb 3C5 as x\noutb 3C5 $x+1\n", "line 2: bad expression '$x+1'"},
      {"inb 3C5 as x\noutb 3C5 $x&\n", "line 2: bad expression '$x&'"},
      {"inb 3C5 as x\noutb 3C5 $x&12345\n", "line 2: bad expression '$x&12345'"},
      {"inb 3C5 as x\noutb 3C5 $x<10\n", "line 2: bad expression '$x<10'"},
      {"inb 3C5 as x\noutb 3C5 $x%8\n", "line 2: shift/rotate count 8 too large"},
      {"inb 3C5 as x\noutb 3C5 $x.sp\n", "line 2: bad expression '$x.sp'"},
  };
  // The full message is compared, so rewording one in the reader means changing it here too.
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.script), c.error) << c.script;
}

}  // namespace
