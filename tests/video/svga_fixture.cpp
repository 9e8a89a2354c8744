/*
 * Puts a machine with a chosen board behind the driver and turns what the driver leaves in its
 * globals into text that tests can compare. Construction makes the machine current and then resets
 * the program state; destruction detaches it and resets again, so one test's flags don't reach the
 * next. The palette loader and the index reader are a pair: the second inverts the colours the
 * first assigns.
 */
#include "svga_fixture.h"

#include <array>
#include <cstdio>

#include "frame/state.h"
#include "pc/svga/boards.h"
#include "support/pixel_index.h"
#include "video/modeset.h"
#include "video/pixels.h"
#include "video/svga_chipsets.h"

namespace svga_test {

std::string Boardname(const Board& board) {
  return std::string(pc::BoardOf(board.kind).name) + "_" +
         (board.memoryKB == 0 ? std::string("usual") : std::to_string(board.memoryKB) + "k");
}

std::string Flagnames(const SvgaChipset& chipset) {
  std::string names;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (!(chipset.*row.flag)) continue;
    if (!names.empty()) names += ' ';
    names += row.name;
  }
  return names;
}

std::string Routinename(BankRoutine routine) {
  // Checked ahead of the table, so the empty routine has a name of its own; a routine found in
  // neither place gives "unknown".
  if (routine == Emptybank) return "empty";
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (row.bankRoutine == routine) return std::string(row.name);
  }
  return "unknown";
}

SvgaMachine::SvgaMachine(const Board& board) {
  pc::MachineConfig config;
  config.adapter = board.kind;
  config.videoMemoryKB = board.memoryKB;
  machine_ = std::make_unique<pc::Machine>(config);
  pc::MakeCurrent(machine_.get());
  Resetprogramstate();
}

SvgaMachine::~SvgaMachine() {
  // The machine is destroyed after this body, so it is detached first and the current pointer
  // never refers to a dead one.
  pc::MakeCurrent(nullptr);
  Resetprogramstate();
}

void SvgaMachine::Entermode() {
  Setsvgamode();
  modeWidth = 640;
  modeHeight = 480;
}

void Loaddistinctpalette() {
  std::array<uint8_t, 768> table{};
  for (unsigned i = 0; i < 256; ++i) {
    // Red carries the low six bits of the index and green the top two in steps of 16: index 200
    // becomes red 8, green 48.
    table[3 * i] = static_cast<uint8_t>(i & 63);
    table[3 * i + 1] = static_cast<uint8_t>((i >> 6) * 16);
  }
  Setdacblock(table.data(), 0, 256);
}

uint8_t Shownindex(const pc::ScanOut& screen, int x, int y) {
  const std::optional<size_t> at = testing_support::PixelIndex(screen.width, screen.height, screen.rgb.size(), x, y, 3);
  if (!at) return 0;  // the test has failed already
  // Adding 127 rounds to nearest, undoing the truncation on the way out: red 8 is shown as 32, and
  // (32 * 63 + 127) / 255 is 8 again, where plain division gives 7. Green 48 returns as 48, so 3
  // << 6 | 8 is 200.
  const auto sixBits = [](uint8_t component) { return (component * 63 + 127) / 255; };
  return static_cast<uint8_t>(sixBits(screen.rgb[*at]) | (sixBits(screen.rgb[*at + 1]) / 16) << 6);
}

}  // namespace svga_test

namespace pc {

// GoogleTest finds this through the argument's namespace, so it must stay in pc. A failed
// comparison then shows text such as "write 03C4h 0202h /16".
void PrintTo(const BusAccess& access, std::ostream* out) {
  // Indexed by the enum's value, so the order must follow BusAccess::Kind.
  static const char* const kinds[] = {"write", "read", "int10"};
  char text[64];
  std::snprintf(text, sizeof text, "%s %04Xh %04Xh /%u%s", kinds[static_cast<int>(access.kind)], access.port,
                access.value, access.width, access.interruptsEnabled ? "" : " cli");
  *out << text;
}

}  // namespace pc
