// The super-VGA board models at register level: the board table, the extension registers
// with their locks, separate read and write banks, memory wrapping and the BIOS modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/svga/boards.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

// Owns one machine and makes it the current one, which the port, memory and BIOS calls act on.
// Read, Write and Bios therefore reach the board built last, not necessarily the object they are
// called on. The destructor leaves no current machine rather than restoring an earlier one, so
// once a second Board exists, the first can be used only through Video and Pc.
class Board {
 public:
  explicit Board(AdapterKind kind, uint32_t memoryKB = 0) : machine_(Config(kind, memoryKB)) { MakeCurrent(&machine_); }
  ~Board() { MakeCurrent(nullptr); }

  // A size of 0 asks for the board's usual memory. The function is static so that a refused
  // configuration can be tried without a Board.
  static MachineConfig Config(AdapterKind kind, uint32_t memoryKB) {
    MachineConfig config;
    config.adapter = kind;
    config.videoMemoryKB = memoryKB;
    return config;
  }
  // The data port follows the index port. Reading is not always neutral: on the Trident chip a
  // read of SR0B also switches modes.
  uint8_t Read(uint16_t port, uint8_t index) {
    Outportb(port, index);
    return Inportb(static_cast<uint16_t>(port + 1));
  }
  // Index and value go out as one 16-bit write, index in the low byte: value 12h for index 0Dh is
  // sent as 120Dh.
  void Write(uint16_t port, uint8_t index, uint8_t value) { Outport(port, static_cast<uint16_t>(value << 8 | index)); }
  // Returns the registers as the call left them. A function the BIOS does not know shows as an
  // unchanged AX.
  Registers Bios(uint16_t ax, uint16_t bx = 0) {
    Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    Int10(registers);
    return registers;
  }
  VideoAdapter& Video() { return machine_.Video(); }
  Machine& Pc() { return machine_; }

 private:
  Machine machine_;
};

// The kinds are the rows in order, so every kind has its row and its name.
TEST(BoardTable, EveryRowIsItsKindsBoardWithItsUsualSizeAmongItsSizes) {
  int kind = 0;
  for (const BoardInfo& board : Boards()) {
    // Row n has to hold the kind with value n, counting from 0, so a kind added to the enumeration
    // needs its row at the same place.
    EXPECT_EQ(static_cast<int>(board.kind), kind++) << board.name;
    // Addresses are compared, so both lookups have to return the table's own row and not a copy.
    EXPECT_EQ(&BoardOf(board.kind), &board);
    EXPECT_EQ(FindBoard(board.name), &board);
    const auto sizes = board.MemorySizesKB();
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end())) << board.name;
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), board.defaultMemoryKB), sizes.end()) << board.name;
    EXPECT_TRUE(VideoMemoryProblem(board.kind, 0).empty());
  }
  // Boards are found by their table name, here tseng4. An unknown name gives a null pointer.
  EXPECT_EQ(FindBoard("et4000"), nullptr);
}

TEST(BoardTable, MachinesGetTheSizeAskedForOrTheUsualOne) {
  for (const BoardInfo& board : Boards()) {
    for (uint32_t size : board.MemorySizesKB()) {
      Board machine(board.kind, size);
      EXPECT_EQ(machine.Video().MemoryBytes(), size * 1024) << board.name;
    }
    Board machine(board.kind);
    EXPECT_EQ(machine.Video().MemoryBytes(), board.defaultMemoryKB * 1024) << board.name;
  }
  // The packed mode test below scans a full megabyte of this board without naming a size, so it
  // depends on this default.
  EXPECT_EQ(BoardOf(AdapterKind::tseng4).defaultMemoryKB, 1024u);
}

TEST(BoardTable, ASizeTheBoardNeverHadIsRefusedWithTheSizesItHad) {
  // The three messages cover a list of one size, of three and of two, which differ in commas and
  // in the "or".
  EXPECT_EQ(VideoMemoryProblem(AdapterKind::cirrus, 512),
            "the Cirrus Logic CL-GD 610/620 board (cirrus) has 256 KB of video memory, not 512 KB");
  EXPECT_EQ(VideoMemoryProblem(AdapterKind::tseng4, 2048),
            "the Tseng Labs ET4000 board (tseng4) has 256, 512 or 1024 KB of video memory, not 2048 KB");
  EXPECT_EQ(VideoMemoryProblem(AdapterKind::everex, 256),
            "the Everex Viewpoint Ev678 (Trident 8900) board (everex) has 512 or 1024 KB of video memory, not 256 KB");
  try {
    // The constructor itself has to refuse the size, with the same text that VideoMemoryProblem
    // returns.
    Machine machine(Board::Config(AdapterKind::aheada, 1024));
    ADD_FAILURE() << "built";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), VideoMemoryProblem(AdapterKind::aheada, 1024));
  }
}

// Trident: SR0B read gives the version and selects new mode; in new mode SR0E stores the
// value with bit 1 inverted and reads back the bank in effect; writing SR0B selects old
// mode, whose SR0E is another register.
TEST(TridentModel, NewModeControlInvertsBit1) {
  Board board(AdapterKind::trident);
  // This read is also the switch to new mode that the SR0E writes below need.
  EXPECT_EQ(board.Read(0x3C4, 0x0B), 0x03);
  // 02h with bit 1 inverted is 00h, and 05h below becomes 07h.
  board.Write(0x3C4, 0x0E, 0x02);
  EXPECT_EQ(board.Read(0x3C4, 0x0E), 0x00);
  board.Write(0x3C4, 0x0E, 0x05);
  EXPECT_EQ(board.Read(0x3C4, 0x0E), 0x07);
  board.Write(0x3C4, 0x0B, 0x00);
  EXPECT_EQ(board.Read(0x3C4, 0x0E), 0x00);
  // Read for its effect alone: it selects new mode again, where SR0E still holds the 07h from
  // before the switch.
  board.Read(0x3C4, 0x0B);
  EXPECT_EQ(board.Read(0x3C4, 0x0E), 0x07);
}

TEST(TridentModel, TheUsualChipKeepsNoGR0FWhileThe8900clDoes) {
  Board usual(AdapterKind::trident);
  usual.Write(0x3CE, 0x0F, 0x20);
  EXPECT_EQ(usual.Read(0x3CE, 0x0F), 0x00);
  {
    // The variant has to be in force before the board is built and ends with this block.
    ScopedChipVariant variant(AdapterKind::trident, ChipVariant::trident8900cl);
    Board cl(AdapterKind::trident);
    EXPECT_EQ(cl.Read(0x3C4, 0x0B), 0x33);
    cl.Write(0x3CE, 0x0F, 0x20);
    EXPECT_EQ(cl.Read(0x3CE, 0x0F), 0x20);
  }
  // Destroying the 8900CL board left no current machine, so a new board is needed to show that the
  // usual chip is back.
  Board again(AdapterKind::trident);
  EXPECT_EQ(again.Read(0x3C4, 0x0B), 0x03);
}

// Paradise: PR0A-PR4 take writes only with PR5 = x5h; PR1 reports the memory size; PR0A
// moves the text window too, in 4 KB steps.
TEST(ParadiseModel, LockMemorySizeAndTextWindowBank) {
  for (const auto& [memoryKB, sizeBits] : {std::pair{256u, 0x00}, std::pair{512u, 0x80}}) {
    Board board(AdapterKind::paradise, memoryKB);
    // Bits 6-7 of PR1 tell the memory size: 00h for 256 KB and 80h for 512 KB.
    EXPECT_EQ(board.Read(0x3CE, 0x0B) & 0xC0, sizeBits);
    board.Write(0x3CE, 0x09, 0x01);
    EXPECT_EQ(board.Read(0x3CE, 0x09), 0x00) << "locked";
    board.Write(0x3CE, 0x0F, 0x05);
    board.Write(0x3CE, 0x09, 0x01);
    EXPECT_EQ(board.Read(0x3CE, 0x09), 0x01);
    // With bank 1 the byte lands 4 KB further into display memory. Bank 0 must not show it at the
    // same address, and going back to bank 1 must.
    Pokeb(0xB800, 0, 0x5A);
    board.Write(0x3CE, 0x09, 0x00);
    EXPECT_NE(Peekb(0xB800, 0), 0x5A);
    board.Write(0x3CE, 0x09, 0x01);
    EXPECT_EQ(Peekb(0xB800, 0), 0x5A);
  }
}

// PR5 keeps only its lock bits 0-2; bits 3-7 read the straps (analog display, multisync
// monitor), so neither the read-protect bit nor the Ahead probe's 20h reads back. Bit 4 as
// written still protects PR0A-PR4 from reads while they are locked.
TEST(ParadiseModel, LockRegisterReadsItsStrapsAboveTheLockBits) {
  Board board(AdapterKind::paradise);
  // What reads back is 80h plus the low three bits written: FFh gives 87h, and 20h gives plain
  // 80h.
  for (const auto& [written, read] : {std::pair{0x00, 0x80}, std::pair{0x05, 0x85}, std::pair{0x20, 0x80},
                                      std::pair{0x15, 0x85}, std::pair{0xFF, 0x87}}) {
    board.Write(0x3CE, 0x0F, static_cast<uint8_t>(written));
    EXPECT_EQ(board.Read(0x3CE, 0x0F), read) << "written " << written;
  }
  board.Write(0x3CE, 0x0F, 0x10);
  EXPECT_EQ(board.Read(0x3CE, 0x09), 0xFF) << "read-protected while locked";
  // Bit 4 is still set here, but the low bits 101 unlock the registers, and then the read
  // protection has no effect.
  board.Write(0x3CE, 0x0F, 0x15);
  EXPECT_EQ(board.Read(0x3CE, 0x09), 0x00) << "unlocked";
}

TEST(TsengModel, Et4000Crtc33KeepsItsLowNibbleAndTheEt3000HasNone) {
  Board et4000(AdapterKind::tseng4);
  et4000.Write(0x3D4, 0x33, 0xFA);
  EXPECT_EQ(et4000.Read(0x3D4, 0x33), 0x0A);
  Board et3000(AdapterKind::tseng);
  et3000.Write(0x3D4, 0x33, 0x0A);
  EXPECT_EQ(et3000.Read(0x3D4, 0x33), 0x00);
  for (AdapterKind kind : {AdapterKind::tseng, AdapterKind::tseng4}) {
    Board board(kind);
    // AAh and 55h between them set and clear all eight bits, so the whole register has to be
    // stored.
    for (const uint8_t value : {uint8_t{0xAA}, uint8_t{0x55}, uint8_t{0x00}}) {
      Outportb(0x3CD, value);
      EXPECT_EQ(Inportb(0x3CD), value);
    }
  }
}

TEST(AheadModel, VersionBitsAreReadOnlyAndTheBankNeedsTheEnableBit) {
  for (const auto& [kind, version] : {std::pair{AdapterKind::aheada, 0x00}, std::pair{AdapterKind::aheadb, 0x01}}) {
    Board board(kind);
    EXPECT_EQ(board.Read(0x3CE, 0x0F), version);
    // Of the eight bits written, only the enable bit 20h is kept. The low bits go on showing the
    // version.
    board.Write(0x3CE, 0x0F, 0xFF);
    EXPECT_EQ(board.Read(0x3CE, 0x0F), 0x20 | version);
    board.Write(0x3CE, 0x0D, 0x12);
    EXPECT_EQ(board.Read(0x3CE, 0x0D), 0x12);
    // 05h has the enable bit clear, so this turns the extensions off and the bank register reads
    // 00h instead of 12h.
    board.Write(0x3CE, 0x0F, 0x05);
    EXPECT_EQ(board.Read(0x3CE, 0x0F), version);
    EXPECT_EQ(board.Read(0x3CE, 0x0D), 0x00) << "extensions disabled";
  }
}

TEST(AtiModel, RomTextAndIndexedRegisters) {
  Board board(AdapterKind::ativga, 512);
  // Peek reads a little-endian word: 33h at offset 40h and 31h at 41h.
  EXPECT_EQ(Peek(0xC000, 0x40), 0x3133);
  const char signature[] = "761295520";
  for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(Peekb(0xC000, static_cast<uint16_t>(0x31 + i)), signature[i]);
  // Bit 5 of register BBh is set with 512 KB and clear with 256 KB, as the smaller board below
  // shows.
  EXPECT_EQ(board.Read(0x1CE, 0xBB) & 0x20, 0x20);
  board.Write(0x1CE, 0xB2, 0x06);
  EXPECT_EQ(board.Read(0x1CE, 0xB2), 0x06);
  Board small(AdapterKind::ativga, 256);
  EXPECT_EQ(small.Read(0x1CE, 0xBB) & 0x20, 0x00);
  Board plain(AdapterKind::vga);
  EXPECT_NE(Peek(0xC000, 0x40), 0x3133);
  // The plain VGA does not decode the ATI ports, so the data port reads as open bus.
  EXPECT_EQ(Inportb(0x1CF), 0xFF);
}

TEST(Video7Model, ExtensionKeysAndIdentification) {
  Board board(AdapterKind::video7);
  EXPECT_EQ(board.Read(0x3C4, 0x06), 0x00);
  board.Write(0x3C4, 0xF9, 0x01);
  EXPECT_EQ(board.Read(0x3C4, 0xF9), 0x00) << "extensions disabled";
  // EAh written to SR06 opens the extensions and AEh closes them. SR06 reads back 01h or 00h for
  // the state, not the key.
  board.Write(0x3C4, 0x06, 0xEA);
  EXPECT_EQ(board.Read(0x3C4, 0x06), 0x01);
  board.Write(0x3C4, 0xF9, 0x01);
  EXPECT_EQ(board.Read(0x3C4, 0xF9), 0x01);
  board.Write(0x3C4, 0x06, 0xAE);
  EXPECT_EQ(board.Read(0x3C4, 0x06), 0x00);
  EXPECT_EQ(board.Read(0x3C4, 0x0B), 0x00);
  board.Write(0x3D4, 0x0C, 0x12);
  // CR1F answers with the CR0C value XOR EAh, here F8h, even while the extensions are closed.
  EXPECT_EQ(board.Read(0x3D4, 0x1F), 0x12 ^ 0xEA);
  EXPECT_EQ(board.Bios(0x6F00).bx, 0x5637);
  EXPECT_EQ(board.Bios(0x6F07).ah() & 0x7F, 2);
  // The chip version registers are extensions too, so they are opened again before SR8E and SR8F
  // are read.
  board.Write(0x3C4, 0x06, 0xEA);
  // SR8F holds the high byte and SR8E the low one. The test leaves the lowest digit open but wants
  // the BIOS to report the same number.
  const uint16_t version = static_cast<uint16_t>(board.Read(0x3C4, 0x8F) << 8 | board.Read(0x3C4, 0x8E));
  EXPECT_EQ(version & 0xFFF0, 0x7760) << "an HT216";
  EXPECT_EQ(board.Bios(0x6F07).bx, version);
}

// 256-colour paging needs SR FCh bit 2; bit 1 (the page size) alone leaves the banks off.
TEST(Video7Model, PagingIsEnabledByFChBit2WhichMode67hSets) {
  Board board(AdapterKind::video7);
  board.Bios(0x6F05, 0x0067);
  board.Write(0x3C4, 0x06, 0xEA);
  EXPECT_EQ(board.Read(0x3C4, 0xFC), 0x04);
  for (const auto& [compatibility, banked] : {std::pair{0x04, true}, std::pair{0x02, false}, std::pair{0x00, false}}) {
    board.Write(0x3C4, 0xFC, static_cast<uint8_t>(compatibility));
    // Writes 11h through bank 0 and 22h through bank 1 at the same address, then looks at bank 0
    // again. With paging on, 11h is still there. With paging off both writes hit the same byte and
    // 22h is left.
    board.Write(0x3C4, 0xF9, 0x00);
    Pokeb(0xA000, 0, 0x11);
    board.Write(0x3C4, 0xF9, 0x01);
    Pokeb(0xA000, 0, 0x22);
    board.Write(0x3C4, 0xF9, 0x00);
    EXPECT_EQ(Peekb(0xA000, 0), banked ? 0x11 : 0x22) << "FCh = " << compatibility;
  }
}

TEST(CirrusModel, TheHandshakeEnablesAndDisablesTheExtensions) {
  Board board(AdapterKind::cirrus);
  board.Write(0x3D4, 0x0C, 0x00);
  // The value read here is the key that opens the extensions. The same byte with its digits
  // swapped, ACh, closes them.
  EXPECT_EQ(board.Read(0x3D4, 0x1F), 0xCA);
  board.Write(0x3C4, 0x06, 0xCA);
  EXPECT_EQ(board.Read(0x3C4, 0x06), 0x01);
  board.Write(0x3C4, 0x06, 0xAC);
  EXPECT_EQ(board.Read(0x3C4, 0x06), 0x00);
}

TEST(OakModel, IndexPortReadsTheChipVersionAboveTheIndex) {
  Board board(AdapterKind::oaktech);
  Outportb(0x3DE, 0x11);
  // The index 11h comes back with 40h added above it, so 51h is read. A board without this port
  // would answer FFh.
  EXPECT_EQ(Inportb(0x3DE), 0x51);
  Outportb(0x3DF, 0x21);
  EXPECT_EQ(Inportb(0x3DF), 0x21);
}

TEST(ChipsTechModel, ExtensionPortsOpenOnlyThroughSetupMode) {
  Board board(AdapterKind::chipstech);
  board.Write(0x3D6, 0x10, 0x04);
  EXPECT_EQ(board.Read(0x3D6, 0x10), 0xFF);
  Outportb(0x103, 0x80);  // not in setup mode: ignored
  EXPECT_EQ(board.Read(0x3D6, 0x10), 0xFF);
  // 1Eh and 0Eh differ in bit 4, which turns setup mode on and off. Port 103h takes the enable bit
  // 80h only between these two writes, and leaving setup mode keeps it.
  Outportb(0x46E8, 0x1E);
  Outportb(0x103, 0x80);
  Outportb(0x46E8, 0x0E);
  board.Write(0x3D6, 0x10, 0x04);
  EXPECT_EQ(board.Read(0x3D6, 0x10), 0x04);
  const Registers reply = board.Bios(0x5F00);
  EXPECT_EQ(reply.al(), 0x5F);
  // The high digit of BL names the chip and BH the memory size. The board was built without a
  // size, so this also checks its default.
  EXPECT_EQ(reply.bl() >> 4, 1) << "82c452";
  EXPECT_EQ(reply.bh(), 1) << "512 KB";
}

TEST(EverexModel, BiosReportsTheBoardAndItsMemory) {
  Board board(AdapterKind::everex, 1024);
  const Registers reply = board.Bios(0x7000);
  EXPECT_EQ(reply.al(), 0x70);
  EXPECT_EQ(reply.dx & 0xFFF0, 0x6780);
  EXPECT_EQ(reply.ch() >> 6, 2) << "1 MB";
  // The Everex board carries a Trident chip, but the call belongs to its BIOS: on a plain Trident
  // board AL stays 00h as passed in.
  Board trident(AdapterKind::trident);
  EXPECT_EQ(trident.Bios(0x7000).al(), 0x00);
}

// BX is part of the call because the Everex and Video Seven modes are chosen by it.
struct ModeCall {
  uint16_t ax, bx;
  bool operator==(const ModeCall&) const = default;
};

// The 640 x 480 x 256 call each board's BIOS answers, by board name; none for the boards
// without such a mode. A board missing here fails the tests below.
const std::map<std::string_view, std::optional<ModeCall>> packedModeCalls = {
    {"ega", std::nullopt},      {"vga", std::nullopt},          {"aheada", ModeCall{0x0061, 0}},
    {"aheadb", ModeCall{0x0061, 0}}, {"ativga", ModeCall{0x0062, 0}}, {"chipstech", ModeCall{0x0079, 0}},
    {"cirrus", std::nullopt},   {"everex", ModeCall{0x0070, 0x30}}, {"oaktech", ModeCall{0x0053, 0}},
    {"paradise", ModeCall{0x005F, 0}}, {"trident", ModeCall{0x005D, 0}}, {"tseng", ModeCall{0x002E, 0}},
    {"tseng4", ModeCall{0x002E, 0}}, {"video7", ModeCall{0x6F05, 0x67}},
};

// Takes the kinds from the board table, so a new row is tested without a change here.
std::vector<AdapterKind> EveryBoard() {
  std::vector<AdapterKind> kinds;
  for (const BoardInfo& board : Boards()) kinds.push_back(board.kind);
  return kinds;
}

// GoogleTest allows only letters, digits and underscores in these names, so a board name has to
// keep to them.
std::string Boardname(const testing::TestParamInfo<AdapterKind>& param) { return std::string(BoardOf(param.param).name); }

class ChipModes : public testing::TestWithParam<AdapterKind> {};

// Each board's own 640 x 480 x 256 call gives a packed picture from its registers; the
// other chips' calls change nothing.
TEST_P(ChipModes, OnlyTheBoardsOwnCallSetsThePackedMode) {
  // The lookup is by table name, so a board without an entry in the map fails at once instead of
  // being skipped.
  const auto own = packedModeCalls.find(BoardOf(GetParam()).name);
  ASSERT_NE(own, packedModeCalls.end()) << "no expected mode call for this board";
  for (const auto& [name, call] : packedModeCalls) {
    if (!call) continue;
    // A new machine for each call, so that a mode set by one call cannot pass for the result of
    // the next.
    Board board(GetParam());
    board.Bios(call->ax, call->bx);
    const ScanOut screen = board.Pc().Scanout();
    // The calls are compared, not the names: both Ahead boards answer 0061h and both Tseng boards
    // 002Eh. For a board without such a mode the right side is empty, so no call may give this
    // picture.
    EXPECT_EQ(!screen.text && screen.width == 640 && screen.height == 480, call == own->second)
        << "given AX=" << std::hex << call->ax;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, ChipModes, testing::ValuesIn(EveryBoard()), Boardname);

TEST(ChipModes, ThePackedModeIsClearedAndShowsTheChipsStartAddress) {
  Board board(AdapterKind::tseng4);
  Outportb(0x3CD, 0x00);
  board.Bios(0x002E);
  // The step of 4099 is 3 modulo 4, so the 256 samples go round the four planes while covering the
  // whole megabyte.
  for (uint32_t linear = 0; linear < 1024 * 1024; linear += 4099) ASSERT_EQ(board.Video().LinearByte(linear), 0);
  Pokeb(0xA000, 0, 0x21);
  Outportb(0x3CD, 0x44);  // bank 4, read and write
  Pokeb(0xA000, 0, 0x42);
  EXPECT_EQ(board.Video().LinearByte(4 * 65536), 0x42);
  // Each counter unit is four bytes in this mode, so the picture starts at 65536 * 4 = 262144, the
  // first byte of bank 4.
  board.Write(0x3D4, 0x33, 0x01);  // start address bit 16: 65536 counter units, 256 KB
  board.Write(0x3D4, 0x0C, 0x00);
  board.Write(0x3D4, 0x0D, 0x00);
  const ScanOut screen = board.Pc().Scanout();
  // The first pixel has to be the 42h from bank 4. If the extended start address were ignored, it
  // would be the 21h from bank 0.
  const auto dac = board.Video().Palette().Entry(0x42);
  EXPECT_EQ(screen.rgb[0], dac[0] * 255 / 63);
  EXPECT_EQ(screen.rgb[1], dac[1] * 255 / 63);
}

// Mode 13h keeps its two dots per pixel on every VGA board: 320 x 200, each byte once.
TEST(ChipModes, Mode13hShows320By200OnEveryBoard) {
  for (const BoardInfo& row : Boards()) {
    if (row.kind == AdapterKind::ega) continue;  // no 256-colour modes
    SCOPED_TRACE(row.name);
    Board board(row.kind);
    board.Bios(0x0013);
    Pokeb(0xA000, 319, 0x0F);         // last pixel of row 0
    Pokeb(0xA000, 320, 0x0C);         // first pixel of row 1
    const ScanOut screen = board.Pc().Scanout();
    ASSERT_EQ(screen.width, 320);
    ASSERT_EQ(screen.height, 200);
    // Returns the red component alone, which is 255 for both white and light red.
    const auto pixel = [&](int x, int y) { return screen.rgb[(static_cast<size_t>(y) * 320 + x) * 3]; };
    EXPECT_EQ(pixel(319, 0), 255);    // default DAC 0Fh: white
    EXPECT_EQ(pixel(0, 1), 255);      // 0Ch: light red
    // The byte before the white one is still 0, so a doubled pixel at the end of the row would
    // show here.
    EXPECT_EQ(pixel(318, 0), 0);
  }
}

TEST(ChipModes, AStandardModeSetPutsTheBanksBack) {
  Board board(AdapterKind::paradise);
  board.Bios(0x005F);
  board.Write(0x3CE, 0x0F, 0x05);
  // Takes effect only because PR5 was unlocked just before. Bank 30h is 48 steps of 4 KB, or 192
  // KB.
  board.Write(0x3CE, 0x09, 0x30);
  board.Bios(0x0003);
  // The bank moves the text window as well. Had the mode set left it in place, this character
  // would land far from the first cell on the screen.
  Pokeb(0xB800, 0, 'A');
  EXPECT_EQ(board.Pc().Scanout().characters[0], 'A');
}

// The select function turns a read and a write bank into the chip's own register layout. Note the
// order of its arguments, read bank first.
struct SplitBanks {
  AdapterKind kind;
  void (*select)(Board& board, uint8_t readBank, uint8_t writeBank);
};

class SeparateBanks : public testing::TestWithParam<SplitBanks> {};

// Where the chip keeps separate read and write banks, a write and a read through the same
// window address reach two different places of display memory.
TEST_P(SeparateBanks, ReadsAndWritesReachTheirOwnBank) {
  Board board(GetParam().kind, 512);
  // The mode is used below without a check, so a board may be listed in this suite only if the map
  // gives it a packed mode.
  const std::optional<ModeCall> mode = packedModeCalls.at(BoardOf(GetParam().kind).name);
  board.Bios(mode->ax, mode->bx);
  // The write through bank 1 lands at 65536 + 1234h = 11234h. The read goes through bank 2, which
  // the mode set left at zero, until both banks are set to 1.
  GetParam().select(board, 2, 1);
  Pokeb(0xA000, 0x1234, 0x77);
  EXPECT_EQ(board.Video().LinearByte(1 * 65536 + 0x1234), 0x77);
  EXPECT_EQ(Peekb(0xA000, 0x1234), 0x00);
  GetParam().select(board, 1, 1);
  EXPECT_EQ(Peekb(0xA000, 0x1234), 0x77);
}

// For read bank 2 and write bank 1 the registers get 12h on Ahead B and Oak, 51h on the ET3000 and
// 21h on the ET4000, which has the read bank in the high digit.
INSTANTIATE_TEST_SUITE_P(
    Chips, SeparateBanks,
    testing::Values(
        SplitBanks{AdapterKind::aheadb,
                   [](Board& b, uint8_t r, uint8_t w) { b.Write(0x3CE, 0x0D, static_cast<uint8_t>(w << 4 | r)); }},
        SplitBanks{AdapterKind::oaktech,
                   [](Board& b, uint8_t r, uint8_t w) { b.Write(0x3DE, 0x11, static_cast<uint8_t>(w << 4 | r)); }},
        SplitBanks{AdapterKind::tseng, [](Board&, uint8_t r, uint8_t w) { Outportb(0x3CD, static_cast<uint8_t>(0x40 | r << 3 | w)); }},
        SplitBanks{AdapterKind::tseng4, [](Board&, uint8_t r, uint8_t w) { Outportb(0x3CD, static_cast<uint8_t>(r << 4 | w)); }},
        // Video Seven: bank bits 0-1 are shared; F6h holds the write (bits 0-1) and read
        // (bits 2-3) bank bits 2-3, so banks 1 and 5 stand for "1" and "2" here.
        SplitBanks{AdapterKind::video7,
                   [](Board& b, uint8_t r, uint8_t w) {
                     // The extensions have to be opened first, or the two bank writes that follow
                     // would be ignored.
                     b.Write(0x3C4, 0x06, 0xEA);
                     b.Write(0x3C4, 0xF9, 0x01);
                     // Read bank "2" with write bank "1" gives 04h, which moves the read to bank 4
                     // + 1 = 5 and leaves the write in bank 1.
                     b.Write(0x3C4, 0xF6, static_cast<uint8_t>((r == 2 ? 0x04 : 0x00) | (w == 2 ? 0x01 : 0x00)));
                   }}),
    [](const testing::TestParamInfo<SplitBanks>& param) { return std::string(BoardOf(param.param.kind).name); });

TEST(MemoryWrap, A256kBoardWrapsBank4OntoBank0) {
  Board board(AdapterKind::tseng4, 256);
  board.Bios(0x002E);
  Outportb(0x3CD, 0x00);
  Pokeb(0xA000, 0x0010, 0x11);
  // Bank 4 starts at 4 * 64 KB = 256 KB, exactly the memory size, so its address wraps to 0. The
  // test checks this for a read and then for a write.
  Outportb(0x3CD, 0x44);
  EXPECT_EQ(Peekb(0xA000, 0x0010), 0x11);
  Pokeb(0xA000, 0x0010, 0x22);
  Outportb(0x3CD, 0x00);
  EXPECT_EQ(Peekb(0xA000, 0x0010), 0x22);
}

}  // namespace
}  // namespace pc::test
