// Where this machine's answers to the port scripts may differ from the peer emulators'
// recorded answers (DOSBox 0.74, QEMU 7.2 with SeaVGABIOS, Bochs 2.7 with the LGPL VGABIOS)
// and from the documents peer's sheets (the chips' documentation, for the boards no emulator
// has).
// Each entry names the peer machines, the script line, our value, the peer's value and why
// the real hardware is on our side (or, where the hardware documentation is silent, the
// decision taken). Anything not listed here is a fault on one side.
#pragma once

#include <array>
#include <string_view>

namespace crosscheck {

// Holds a compile-time table of tolerated mismatches between the board models and other emulators,
// built from three layers. Groups of peer names and shared reason texts are defined first, and
// each table row then joins one group and one reason to a script line and a pair of values. A row
// describes an exact mismatch, our text against the peer's text, so it stops describing the case
// as soon as either side answers differently. No peer has two rows for the same script line; where
// peers disagree with us in different ways, each gets its own row. A second table of the same row
// type is kept apart for mismatches that are the models' own fault, and it is empty at present.
struct AllowedDifference {
  // One or more peer names separated by single spaces, so one row can serve several peers that
  // gave the same answer. The view owns nothing: it must refer to text that outlives the table, as
  // string literals do, and not to a temporary std::string.
  std::string_view machines;  // the peer machine types it applies to
  std::string_view script;
  // The row is tied to a position in the script, so inserting or removing a script line above it
  // means renumbering every later row of that script.
  int line = 0;
  // Both are text, not numbers, and keep the width of the answer: two hex digits for a byte, four
  // for a word, and a full "ax=.. bx=.. cx=.. dx=.." list for a BIOS call. They share one type, so
  // swapping them in a row compiles without complaint; ours comes first.
  std::string_view ours, peer;
  std::string_view why;
};

namespace machines {
// The VGA-class machine types of DOSBox. Its "ega" type is left out because the EGA often differs
// for another reason or with another value, and so has rows of its own.
constexpr std::string_view vga = "vgaonly svga_et3000 svga_et4000 svga_paradise";
constexpr std::string_view et3000 = "svga_et3000";
constexpr std::string_view paradise = "svga_paradise";
constexpr std::string_view qemu = "qemu-std";
constexpr std::string_view bochs = "bochs-vga";
constexpr std::string_view qemuAndBochs = "qemu-std bochs-vga";
// Everything in everyVga except QEMU, for the DAC rows where QEMU agrees with the model.
constexpr std::string_view vgaAndBochs = "vgaonly svga_et3000 svga_et4000 svga_paradise bochs-vga";
// These peers belong to no other group here, so a row for everyVga does not cover them.
constexpr std::string_view cirrusPeers = "qemu-cirrus bochs-cirrus";
constexpr std::string_view tseng = "svga_et3000 svga_et4000";
constexpr std::string_view vgaAndParadise = "vgaonly svga_paradise";
constexpr std::string_view tsengQemuAndBochs = "svga_et3000 svga_et4000 qemu-std bochs-vga";
constexpr std::string_view everyVga = "vgaonly svga_et3000 svga_et4000 svga_paradise qemu-std bochs-vga";
// Adds the EGA for differences that come from the BIOS alone and so look the same on both
// adapters. Rows that read a CRTC register cannot use it when the EGA's register is write-only.
constexpr std::string_view egaAndEveryVga = "ega vgaonly svga_et3000 svga_et4000 svga_paradise qemu-std bochs-vga";
}  // namespace machines

namespace why {
// Bits 0 and 1 of SR00 are the two reset bits, active when 0, so both must be 1 for the sequencer
// to run: 01h + 02h = 03h.
constexpr std::string_view sequencerRunning =
    "SR00 = 03h: a BIOS mode set ends with the sequencer out of reset (a reset sequencer shows no "
    "picture). DOSBox never models SR00 and answers 00h.";
// Bit 2 is worth 04h, so 02h with odd/even disabled becomes 06h. The peer's 07h in text mode has
// that bit set, and its 02h in the graphics modes has it clear, the reverse of ours in both cases.
constexpr std::string_view oddEvenDisable =
    "SR04 bit 2 disables odd/even: text mode 3 has it clear (02h, IBM's table), modes 10h/12h set "
    "it (06h). DOSBox 0.74 builds SR04 with the bit inverted (07h / 02h).";
// Each set bit makes read mode 1 compare that plane. With 00h no plane takes part and every pixel
// counts as a match; with 0Fh all four planes are compared.
constexpr std::string_view textColourDontCare =
    "GR07 (colour don't care) is 0Fh in the graphics modes only; IBM's text-mode table loads 00h "
    "(it matters only in read mode 1). DOSBox, SeaVGABIOS and the LGPL VGABIOS (whose tables "
    "share one source) load 0Fh in every mode.";
constexpr std::string_view chainedClear =
    "The BIOS clears mode 13h memory through the chain-4 window, which reaches a quarter of each "
    "plane (IBM rule: offsets 0 mod 4; Tseng linear rule: the first 16 KB), so part of the text "
    "attributes in plane 1 and, under IBM's rule, the font in plane 2 survive until Setvga256x "
    "clears. DOSBox clears all memory.";
// In the row for this reason 3Eh is the old CR07 and ours reads 2Eh: bit 4 (10h) took the written
// 0 while the other bits kept their protected values. Code that sets a line compare value may thus
// change bit 8 of it without unlocking CR11 first.
constexpr std::string_view lineCompareBit =
    "CR11 bit 7 write-protects CR00-CR07 except CR07 bit 4 (line compare bit 8), which takes the "
    "write and reads back. DOSBox applies the bit internally but reads back the old CR07.";
// AAh with bit 7 dropped is 2Ah, and FFh becomes 7Fh, the two pairs listed for this reason. A save
// and restore of the port keeps the configuration bits only if the read returns all eight bits.
constexpr std::string_view et3000SegmentReadBack =
    "The ET3000's 3CDh is an 8-bit read/write register (bits 6-7 segment configuration); DOSBox "
    "reads bit 7 as 0 and bit 6 as the 64 KB indication.";
// The peer's 40h is just bit 6, the 64 KB indication, with both segment fields at 0. It is read
// before the probe stores its own pattern, which is why this row stands apart from the read-back
// rows.
constexpr std::string_view et3000AfterTextMode =
    "What an ET3000 BIOS leaves in 3CDh after mode 3 is undocumented; the model's BIOS leaves 00h "
    "and DOSBox's read-back of 3CDh deviates anyway (bit 6). The driver saves and restores 3CDh "
    "around its probe, so the value has no effect.";
// The port value is the bank number in both nibbles, so bank 8 gives 88h and bank 15 gives FFh.
// Banks 8-11 (88h-BBh) have 10b in bits 6-7 and banks 12-15 (CCh-FFh) have 11b, so treating 11b
// like 10b decides half of these cases. With banking stopped, stores meant for different banks
// fall on each other: ours repeats AFh and CFh on many lines where the peer still shows A8h, A9h
// or AEh.
constexpr std::string_view et3000LinearConfiguration =
    "3CDh bits 6-7 = 10b select the ET3000's 1 MB linear configuration, in which the segment "
    "fields do not apply (11b is undocumented and taken alike); the model stops banking. DOSBox "
    "decodes bit 6 alone and keeps banking in 128 KB / 64 KB segments. Only a user naming "
    "'tseng4' on an ET3000 sends these values.";
// Locking and read protection are separate: a lock alone blocks writes, and bit 4 must also be set
// to hide the registers. If the model answered 00h while merely locked, the probe's GR09 read
// would see nothing.
constexpr std::string_view paradiseReadableWhileLocked =
    "With PR5 read-protect (bit 4) clear, PR0A-PR4 stay readable while writes are locked, which is "
    "what the Paradise probe's GR09 read relies on. DOSBox answers 00h while locked.";
// With GR04 = 02h and an even address, (2 AND 2) OR 0 = 2, so the read gives the font byte 00h.
// The peer gives 41h, the character itself, as if GR04 were 00h. An odd address would select plane
// 3.
constexpr std::string_view oddEvenReadMap =
    "In odd/even reads the plane is (GR04 AND 2) OR (A AND 1): GR04 = 02h reads plane 2, the font, "
    "whose character 00 is blank. DOSBox's text-mode memory ignores GR04.";
// The row lists 20h against 00h, which is bit 5 alone: 1Eh AND 20h = 00h, while a start value that
// keeps the bit gives 20h.
constexpr std::string_view cursorDisableBit =
    "AH=01h with CH bit 5 set hides the cursor; the BIOS keeps the bit, which is the VGA's CR0A "
    "cursor-off bit. DOSBox writes start 1Eh / end 00h instead (bit 5 clear).";
// This shares its script line and values with cursorDisableBit but not its cause. FFh has bit 5
// set, so the EGA shows 20h whatever was written to the register.
constexpr std::string_view egaCursorStartWriteOnly =
    "On the EGA CR0A is write-only and reads as the open bus (FFh); DOSBox's EGA reads it back.";
constexpr std::string_view egaHasNoDac =
    "The EGA has no DAC: 3C6h-3C9h are undecoded and read as the open bus (FFh). DOSBox's EGA "
    "answers 3C8h with the last value written there.";
constexpr std::string_view dacHeldComponents =
    "The RAMDAC holds red and green in registers of its own and writes the entry when blue "
    "arrives, so a triplet cut short by a new write index leaves the entry as it was. "
    "DOSBox and Bochs write each component at once; QEMU holds them as the chip does.";
// The upper two bits are dropped rather than scaled: 40h AND 3Fh = 00h and FFh AND 3Fh = 3Fh. A
// value just above the range therefore turns dark instead of staying bright.
constexpr std::string_view dacSixBits =
    "DAC components are 6 bits wide: 40h written reads 00h, FFh reads 3Fh. QEMU and Bochs keep 8 "
    "bits.";
constexpr std::string_view pelMaskReadBack =
    "3C6h reads back the pixel mask (FFh after a mode set, 0Fh after writing 0Fh). QEMU's "
    "standard VGA answers 00h.";
// The read-back is 80h OR (written AND 07h). A written 05h reads 85h, and a written 20h reads 80h
// because bit 5 is a strap and not storage. The probe scripts for other chips meet this too, since
// they read the same GR0F index.
constexpr std::string_view paradiseStrapBits =
    "PR5 (GR0F) reads back only its lock bits 0-2; bits 3-7 are the configuration straps "
    "(VGADOC PARADISE.TXT, 3CEh index 0Fh: bit 3 clear for an analog display, bits 4-6 CNF "
    "bits, bit 7 set for a multisync monitor), 80h here as in 86Box. DOSBox reads back the "
    "byte written.";
constexpr std::string_view attributeIndexRead =
    "A 3C0h read returns the attribute index with the palette-address-source bit whatever the "
    "flip-flop's state. QEMU and Bochs return it only while the flip-flop expects an index.";
// Ours keeps 2Ah where the peers have taken the new 3Fh. To load the palette a program must write
// the index with bit 5 clear, then set the bit again to bring the picture back. The refusal covers
// AR00-AR0F only; the registers from AR10 up are outside it.
constexpr std::string_view attributeWriteWhileDisplaying =
    "While bit 5 of the 3C0h index (palette address source) is set the display reads the "
    "palette and AR00-AR0F refuse writes (VGADOC VGAREGS.TXT, 3C0h bit 5: \"the palette can not "
    "be modified\"; MAME and DOSBox alike). QEMU and Bochs take them.";
// The row compares the whole register list, so a difference in AH alone needs an entry although BX
// = 0008h, the display code, agrees.
constexpr std::string_view displayCombinationAh =
    "AX=1A00h reports support by AL = 1Ah, which is all its callers test; the peers' BIOSes "
    "leave AH at 1Ah where the model clears it.";
constexpr std::string_view cursorCallKeepsRegisters =
    "AH=01h returns nothing and leaves CX as it was; the LGPL VGABIOS returns CX changed.";
constexpr std::string_view textCursorShape =
    "IBM's mode 3 table sets the cursor to lines 0Dh-0Eh; the LGPL VGABIOS sets 0Eh-0Fh.";
// The peer's 0Ah and 05h are stored bytes coming back. A Tseng probe tells the boards apart by
// whether CR33 keeps what is written, so the model must not give a plain VGA any storage there.
constexpr std::string_view undefinedCrtcIndex =
    "Undefined CRTC indexes (CR33 on a plain VGA) read 00h and ignore writes; QEMU stores every "
    "index.";
constexpr std::string_view undecodedPort =
    "A plain VGA does not decode 3CDh, which reads as the open bus (FFh); QEMU and Bochs answer "
    "00h for unclaimed ports in their VGA range.";
constexpr std::string_view romContents =
    "C000h holds each machine's own video BIOS. None holds the ATI signature, so the probe's "
    "outcome (not ATI) is the same.";
// The script's bytes A1 A2 A3 A4 go to addresses 0-3, so A3h has A = 2 and lands in plane 0 at
// offset 2, and A4h has A = 3 and lands in plane 1 at offset 2. Offsets 1 and 3 stay 00h in both
// planes, and only the four stored bytes need rows.
constexpr std::string_view oddEvenPlanesDosbox =
    "Odd/even stores land at plane offset A AND NOT 1 in plane A AND 1 (plane 0: A1 00 A3 00, "
    "plane 1: A2 00 A4 00). DOSBox 0.74 keeps text-mode memory outside the planes.";
// Under A / 2 the byte A3h at address 2 goes to plane 0 offset 1 and A4h at address 3 to plane 1
// offset 1. Offsets 2 and 3 then still show the blank 20h in plane 0 and the attribute 07h in
// plane 1. Offset 0 is the same under both rules, so A1h and A2h have no rows.
constexpr std::string_view oddEvenPlanesQemu =
    "Odd/even stores land at plane offset A AND NOT 1 in plane A AND 1; QEMU packs them at offset "
    "A / 2, beside the cleared screen's 20h/07h.";
// Both planes read A1 A2 A3 A4 on this peer. In plane 0 that matches ours at offsets 0 and 2 and
// differs at 1 and 3; in plane 1 it differs at all four offsets.
constexpr std::string_view oddEvenPlanesBochs =
    "Odd/even stores land at plane offset A AND NOT 1 in plane A AND 1; Bochs stores every byte "
    "in both planes at offset A.";
// Address 5 shows the two rules: both choose plane 1, but IBM's puts the byte at offset 4 and the
// linear one at offset 1. The rows come in pairs for this reason, with 55h and 66h each found at
// one offset by us and at the other by the peer. The difference shows only when the planes are
// read after chain-4 is turned off.
constexpr std::string_view chainFourLinear =
    "Chain-4 stores land in plane A AND 3 at offset A AND NOT 3 (IBM's rule); QEMU maps chain-4 "
    "linearly (offset A / 4), like DOSBox's Tseng boards, which says nothing of IBM's chips.";
// QEMU packs the 32 KB of text memory at offset A / 2, so attributes and characters fill just the
// first 16 KB of their planes and the linear clear removes them all. That leaves the sum at 0088h,
// where ours keeps E000h more from surviving attributes.
constexpr std::string_view chainFourLinearClear =
    "As the chain-4 rule: QEMU's linear mode-13h clear reaches the first 16 KB of every plane and "
    "so clears the text and font that IBM's rule leaves until Setvga256x clears.";
// These values depend on what the recorded Bochs session had shown before the script ran, so a new
// recording can change them without any change in behaviour. The ours column stays comparable,
// because it follows from the model's own text screen.
constexpr std::string_view bootScreen =
    "The planes start with what the peer's power-on left (its boot banner and font, not a DOS "
    "screen); the mode-13h clear, which reaches a quarter of each plane, leaves it, so bytes "
    "and sums outside that quarter differ as values.";
constexpr std::string_view paradiseChainFourLinear =
    "After BIOS mode 13h the Paradise model addresses chain-4 linearly (offset A / 4), as in its "
    "640 x 480 x 256 mode. DOSBox and 86Box use IBM's rule (offset A AND NOT 3) there, but "
    "VGADOC's PARADISE.TXT names no PVGA1A register that switches the chain-4 addressing, and "
    "DOSBox chooses by the BIOS mode number, which the chip never sees; one addressing for both "
    "modes is kept until a document shows the switch. The pictures are the same either way: mode "
    "13h is written and shown through one addressing, and Setvga256x clears all four planes "
    "after turning chain-4 off.";
constexpr std::string_view otherCirrusChip =
    "The peers' chip is a CL-GD5446, not the board's CL-GD 610/620: its ID byte differs and SR06 "
    "reads 0Fh after both writes, so the Cirrus probe does not identify it, as documented for the "
    "542x family. Kept as the case that the probe finds the 610/620 only.";
constexpr std::string_view chainFourLatches =
    "Under chain-4 a CPU read loads all four latches from its doubleword group and a write goes "
    "through the write mode, bit mask and set/reset to plane A AND 3, as in every other mode "
    "(VGADOC VGAREGS.TXT 3CEh idx 5 and 8, as 86Box does). DOSBox, QEMU and Bochs take a "
    "chained write as the byte itself and skip latches, write modes and read mode 1.";
// The peers' numbers follow from a page size of 1000h bytes. Page 1 starts at 1000h, which is 800h
// in words, so CR0C reads 08h; page 3 starts at 3000h, or 1800h words, so CR0C reads 18h. Adding
// AH=05h to the model would make all of these rows out of date together.
constexpr std::string_view noPageSelect =
    "The model's video BIOS has only the functions the program calls; AH=05h (select the active "
    "page) is not one of them, so the page stays 0: CR0C, 40:4Eh and 40:62h keep their mode-set "
    "values and AH=02h with BH=01h sets the cursor of page 0.";
constexpr std::string_view egaCrtcWriteOnly =
    "On the EGA the CRTC's start address, CR11 and CR14 are write-only (VGADOC EGAREGS.TXT "
    "3d4h idx 0Ch/0Dh/11h/14h) and read as the open bus (FFh); DOSBox's EGA reads them back.";
// With map 3 selected, for example, only B8000h-BFFFFh answers, and a read at A0000h gives FFh.
// The test must look at the window before touching the planes, since a read outside it must not
// load the latches either.
constexpr std::string_view openBusOutsideWindow =
    "Outside the window GR06 selects the adapter does not answer, so a read gives the open bus "
    "(FFh); DOSBox answers 00h.";
// The plane offset counts from the start of the window, so a store at B8010h under map 3 lands at
// offset 0010h and is read back at A0010h under map 1.
constexpr std::string_view writesThroughMaps2And3 =
    "A write through memory map 2 (B0000h) or 3 (B8000h) lands at the plane offset of its place "
    "in that window, where the other maps read it back; DOSBox 0.74 drops those writes in the "
    "planar modes.";
// 512 KB shared by four planes is 128 KB each, so offsets 0 and 10000h are different bytes and
// ours still reads the first value, A1h. The peer's wrapped store has replaced it with B1h.
constexpr std::string_view tsengPlanesBeyond64KB =
    "The Tseng boards carry 512 KB or 1 MB, so each plane has 128 KB or more and memory map 0 "
    "reaches plane offset 10000h as memory of its own; DOSBox wraps the planes at 64 KB.";
constexpr std::string_view planesWrapAt64KB =
    "The IBM VGA has 256 KB, 64 KB per plane, so memory map 0's plane offset 10000h (B000:0000) "
    "wraps to offset 0; QEMU's and Bochs' VGAs carry megabytes and do not wrap.";
// Only QEMU needs this. Its answers 01h and 03h come from slots that the plain VGA does not have,
// so the model must give 00h even directly after a write to the same index.
constexpr std::string_view undefinedSequencerIndex =
    "Undefined sequencer indexes (SR06, SR08 on a plain VGA) read 00h and ignore writes; QEMU "
    "answers them from its own register slots.";
}  // namespace why

// The array's size is deduced from the list, so a row can be added without changing a count, but
// every element must be spelled as an AllowedDifference for the deduction to work. Rows are
// grouped by reason rather than sorted by script or line, so a search cannot rely on order. Before
// adding a row, check that no group already covers that peer on the same line: "vgaonly", for
// instance, is part of vga, vgaAndBochs, vgaAndParadise, everyVga and egaAndEveryVga. When a model
// change alters one of our answers, its row has to be updated or removed too.
inline constexpr std::array allowedDifferences{
    AllowedDifference{machines::vga, "bios-mode-registers", 12, "03", "00", why::sequencerRunning},
    AllowedDifference{machines::vga, "bios-mode-registers", 219, "03", "00", why::sequencerRunning},
    AllowedDifference{machines::vga, "bios-mode-registers", 424, "03", "00", why::sequencerRunning},
    AllowedDifference{machines::vga, "bios-mode-registers", 629, "03", "00", why::sequencerRunning},

    AllowedDifference{machines::vga, "bios-mode-registers", 20, "02", "07", why::oddEvenDisable},
    AllowedDifference{machines::vga, "bios-mode-registers", 227, "06", "02", why::oddEvenDisable},
    AllowedDifference{machines::vga, "bios-mode-registers", 432, "06", "02", why::oddEvenDisable},
    AllowedDifference{machines::vga, "planar-mode10", 14, "06", "02", why::oddEvenDisable},
    AllowedDifference{machines::vga, "planar-mode12", 14, "06", "02", why::oddEvenDisable},

    AllowedDifference{machines::vga, "bios-mode-registers", 36, "00", "0F", why::textColourDontCare},

    AllowedDifference{machines::vga, "unchained-360x480", 119, "E088", "0088", why::chainedClear},
    AllowedDifference{"vgaonly", "unchained-360x480", 121, "E463", "0033", why::chainedClear},
    AllowedDifference{machines::vga, "unchained-360x480", 233, "2E", "3E", why::lineCompareBit},

    AllowedDifference{machines::vga, "text-odd-even", 28, "00", "41", why::oddEvenReadMap},
    AllowedDifference{"ega", "text-odd-even", 28, "00", "41", why::oddEvenReadMap},

    AllowedDifference{machines::et3000, "probe08-tseng", 20, "00", "40", why::et3000AfterTextMode},
    AllowedDifference{"ega", "dac-read", 15, "FF", "10", why::egaHasNoDac},

    AllowedDifference{machines::et3000, "probe08-tseng", 22, "AA", "2A", why::et3000SegmentReadBack},
    AllowedDifference{machines::et3000, "bank-tseng4", 174, "FF", "7F", why::et3000SegmentReadBack},

    // bank-tseng4 on an ET3000: banks 8-15 write 3CDh = 88h..FFh.
    AllowedDifference{machines::et3000, "bank-tseng4", 97, "AF", "A8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 98, "CF", "C8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 102, "A4", "AC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 103, "C4", "CC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 107, "AF", "A8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 108, "CF", "C8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 112, "A4", "AC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 113, "C4", "CC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 117, "AF", "A8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 118, "CF", "C8", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 122, "A1", "A9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 123, "C1", "C9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 127, "A4", "AC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 128, "C4", "CC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 132, "A6", "AE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 133, "C6", "CE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 137, "AF", "A9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 138, "CF", "C9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 142, "AF", "AE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 143, "CF", "CE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 147, "AF", "A9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 148, "CF", "C9", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 152, "AF", "AE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 153, "CF", "CE", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 157, "AF", "00", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 158, "CF", "00", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 162, "AF", "00", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 163, "CF", "00", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 167, "AF", "AD", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 168, "CF", "CD", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 178, "A4", "AC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 184, "A4", "AC", why::et3000LinearConfiguration},
    AllowedDifference{machines::et3000, "bank-tseng4", 188, "0129", "0122", why::et3000LinearConfiguration},

    AllowedDifference{machines::vga, "bios-cursor", 30, "20", "00", why::cursorDisableBit},
    AllowedDifference{"ega", "bios-cursor", 30, "20", "00", why::egaCursorStartWriteOnly},

    AllowedDifference{machines::paradise, "unchained-360x480", 91, "55", "00", why::paradiseChainFourLinear},
    AllowedDifference{machines::paradise, "unchained-360x480", 92, "00", "55", why::paradiseChainFourLinear},
    AllowedDifference{machines::paradise, "unchained-360x480", 99, "00", "66", why::paradiseChainFourLinear},
    AllowedDifference{machines::paradise, "unchained-360x480", 100, "66", "00", why::paradiseChainFourLinear},

    AllowedDifference{machines::paradise, "bank-paradise", 14, "80", "00", why::paradiseReadableWhileLocked},
    AllowedDifference{machines::paradise, "bank-paradise", 123, "10", "00", why::paradiseReadableWhileLocked},
    AllowedDifference{machines::paradise, "bank-paradise", 22, "80", "00", why::paradiseStrapBits},
    AllowedDifference{machines::paradise, "bank-paradise", 121, "80", "00", why::paradiseStrapBits},
    AllowedDifference{machines::paradise, "bank-readback", 25, "80", "20", why::paradiseStrapBits},
    AllowedDifference{machines::paradise, "probe06-paradise", 50, "85", "05", why::paradiseStrapBits},
    AllowedDifference{machines::paradise, "probe09-ahead", 6, "80", "20", why::paradiseStrapBits},
    AllowedDifference{machines::qemuAndBochs, "attribute-flipflop", 9, "01", "00", why::attributeIndexRead},
    AllowedDifference{machines::qemuAndBochs, "attribute-flipflop", 21, "04", "00", why::attributeIndexRead},
    AllowedDifference{machines::qemuAndBochs, "attribute-flipflop", 28, "21", "00", why::attributeIndexRead},
    AllowedDifference{machines::qemuAndBochs, "attribute-flipflop", 50, "20", "00", why::attributeIndexRead},

    AllowedDifference{machines::qemuAndBochs, "attribute-flipflop", 32, "2A", "3F", why::attributeWriteWhileDisplaying},

    AllowedDifference{machines::bochs, "unchained-360x480", 91, "00", "0B", why::bootScreen},
    AllowedDifference{machines::bochs, "unchained-360x480", 97, "00", "0B", why::bootScreen},
    AllowedDifference{machines::bochs, "unchained-360x480", 117, "0066", "E9EA", why::bootScreen},
    AllowedDifference{machines::bochs, "unchained-360x480", 119, "E088", "EA0C", why::bootScreen},
    AllowedDifference{machines::bochs, "unchained-360x480", 121, "E463", "1EC4", why::bootScreen},

    AllowedDifference{machines::qemu, "unchained-360x480", 91, "00", "55", why::chainFourLinear},
    AllowedDifference{machines::qemu, "unchained-360x480", 92, "55", "00", why::chainFourLinear},
    AllowedDifference{machines::qemu, "unchained-360x480", 99, "66", "00", why::chainFourLinear},
    AllowedDifference{machines::qemu, "unchained-360x480", 100, "00", "66", why::chainFourLinear},

    AllowedDifference{machines::qemu, "unchained-360x480", 119, "E088", "0088", why::chainFourLinearClear},
    AllowedDifference{machines::qemu, "unchained-360x480", 121, "E463", "0033", why::chainFourLinearClear},

    AllowedDifference{machines::bochs, "bios-cursor", 33, "ax=0100 bx=0000 cx=0007 dx=0000", "ax=0100 bx=0000 cx=010F dx=0000", why::cursorCallKeepsRegisters},

    AllowedDifference{machines::vgaAndBochs, "dac-read", 41, "00", "0A", why::dacHeldComponents},
    AllowedDifference{machines::vgaAndBochs, "dac-read", 42, "3F", "0B", why::dacHeldComponents},

    AllowedDifference{machines::qemuAndBochs, "dac-read", 22, "00", "40", why::dacSixBits},
    AllowedDifference{machines::qemuAndBochs, "dac-read", 23, "3F", "FF", why::dacSixBits},

    AllowedDifference{machines::qemuAndBochs, "adapter-detect", 6, "ax=001A bx=0008 cx=0000 dx=0000", "ax=1A1A bx=0008 cx=0000 dx=0000", why::displayCombinationAh},

    AllowedDifference{machines::bochs, "odd-even-planes", 17, "00", "A2", why::oddEvenPlanesBochs},
    AllowedDifference{machines::bochs, "odd-even-planes", 19, "00", "A4", why::oddEvenPlanesBochs},
    AllowedDifference{machines::bochs, "odd-even-planes", 21, "A2", "A1", why::oddEvenPlanesBochs},
    AllowedDifference{machines::bochs, "odd-even-planes", 22, "00", "A2", why::oddEvenPlanesBochs},
    AllowedDifference{machines::bochs, "odd-even-planes", 23, "A4", "A3", why::oddEvenPlanesBochs},
    AllowedDifference{machines::bochs, "odd-even-planes", 24, "00", "A4", why::oddEvenPlanesBochs},

    AllowedDifference{"vgaonly", "odd-even-planes", 16, "A1", "00", why::oddEvenPlanesDosbox},
    AllowedDifference{"vgaonly", "odd-even-planes", 18, "A3", "00", why::oddEvenPlanesDosbox},
    AllowedDifference{"vgaonly", "odd-even-planes", 21, "A2", "00", why::oddEvenPlanesDosbox},
    AllowedDifference{"vgaonly", "odd-even-planes", 23, "A4", "00", why::oddEvenPlanesDosbox},

    AllowedDifference{machines::qemu, "odd-even-planes", 17, "00", "A3", why::oddEvenPlanesQemu},
    AllowedDifference{machines::qemu, "odd-even-planes", 18, "A3", "20", why::oddEvenPlanesQemu},
    AllowedDifference{machines::qemu, "odd-even-planes", 19, "00", "20", why::oddEvenPlanesQemu},
    AllowedDifference{machines::qemu, "odd-even-planes", 22, "00", "A4", why::oddEvenPlanesQemu},
    AllowedDifference{machines::qemu, "odd-even-planes", 23, "A4", "07", why::oddEvenPlanesQemu},
    AllowedDifference{machines::qemu, "odd-even-planes", 24, "00", "07", why::oddEvenPlanesQemu},

    AllowedDifference{"bochs-cirrus", "probe05-cirrus", 10, "CA", "00", why::otherCirrusChip},
    AllowedDifference{"qemu-cirrus", "probe05-cirrus", 10, "CA", "FF", why::otherCirrusChip},
    AllowedDifference{machines::cirrusPeers, "probe05-cirrus", 12, "00", "0F", why::otherCirrusChip},
    AllowedDifference{machines::cirrusPeers, "probe05-cirrus", 14, "01", "0F", why::otherCirrusChip},

    AllowedDifference{machines::qemu, "bios-mode-registers", 154, "FF", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "bios-mode-registers", 361, "FF", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "bios-mode-registers", 566, "FF", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "bios-mode-registers", 771, "FF", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "dac-read", 7, "FF", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "dac-read", 49, "0F", "00", why::pelMaskReadBack},
    AllowedDifference{machines::qemu, "dac-read", 51, "FF", "00", why::pelMaskReadBack},

    AllowedDifference{machines::bochs, "probe01-ati", 6, "0000", "6E76", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 6, "0000", "0040", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 14, "00", "50", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 14, "00", "74", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 15, "00", "43", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 15, "00", "34", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 16, "00", "49", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 16, "00", "66", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 17, "00", "29", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 17, "00", "55", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 18, "00", "20", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 18, "00", "66", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 19, "00", "89", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 20, "00", "63", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 20, "00", "E5", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 21, "00", "75", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 21, "00", "66", why::romContents},
    AllowedDifference{machines::bochs, "probe01-ati", 22, "00", "72", why::romContents},
    AllowedDifference{machines::qemu, "probe01-ati", 22, "00", "53", why::romContents},

    AllowedDifference{machines::qemuAndBochs, "bios-mode-registers", 36, "00", "0F", why::textColourDontCare},

    AllowedDifference{machines::bochs, "bios-mode-registers", 60, "0D", "0E", why::textCursorShape},
    AllowedDifference{machines::bochs, "bios-mode-registers", 62, "0E", "0F", why::textCursorShape},

    AllowedDifference{machines::qemuAndBochs, "probe08-tseng", 20, "FF", "00", why::undecodedPort},
    AllowedDifference{machines::qemuAndBochs, "probe08-tseng", 22, "FF", "00", why::undecodedPort},
    AllowedDifference{machines::qemuAndBochs, "probe08-tseng", 24, "FF", "00", why::undecodedPort},

    AllowedDifference{machines::qemu, "probe08-tseng", 13, "00", "0A", why::undefinedCrtcIndex},
    AllowedDifference{machines::qemu, "probe08-tseng", 16, "00", "05", why::undefinedCrtcIndex},

    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 11, "ax=5003 bx=0000 cx=0000 dx=0000", "ax=5003 bx=0100 cx=0000 dx=0000", why::noPageSelect},
    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 12, "0000", "1000", why::noPageSelect},
    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 13, "00", "01", why::noPageSelect},
    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 20, "00", "08", why::noPageSelect},
    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 23, "0000", "0203", why::noPageSelect},
    AllowedDifference{machines::egaAndEveryVga, "crtc-start", 28, "0000", "3000", why::noPageSelect},
    AllowedDifference{machines::everyVga, "crtc-start", 15, "00", "08", why::noPageSelect},
    AllowedDifference{machines::everyVga, "crtc-start", 27, "00", "18", why::noPageSelect},

    AllowedDifference{"ega", "crtc-start", 15, "FF", "08", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 17, "FF", "00", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 27, "FF", "18", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 31, "FF", "00", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 35, "FF", "80", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 42, "FF", "AB", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 44, "FF", "CD", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 53, "FF", "AB", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 55, "FF", "CD", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 59, "FF", "12", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 61, "FF", "34", why::egaCrtcWriteOnly},
    AllowedDifference{"ega", "crtc-start", 63, "FF", "0F", why::egaCrtcWriteOnly},

    AllowedDifference{machines::everyVga, "chain4-latch", 27, "15", "00", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 28, "16", "00", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 29, "17", "00", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 30, "18", "00", why::chainFourLatches},
    AllowedDifference{machines::vgaAndParadise, "chain4-latch", 37, "13", "00", why::chainFourLatches},
    AllowedDifference{machines::vgaAndParadise, "chain4-latch", 38, "12", "00", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 45, "11", "AA", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 46, "14", "AA", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 52, "1A", "AA", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 60, "FF", "05", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 61, "00", "05", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 62, "FF", "05", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 63, "00", "05", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 71, "0F", "F0", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 78, "01", "11", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 80, "00", "11", why::chainFourLatches},
    AllowedDifference{machines::everyVga, "chain4-latch", 82, "FF", "11", why::chainFourLatches},
    AllowedDifference{machines::tsengQemuAndBochs, "chain4-latch", 37, "13", "99", why::chainFourLatches},
    AllowedDifference{machines::tsengQemuAndBochs, "chain4-latch", 38, "12", "99", why::chainFourLatches},

    AllowedDifference{machines::vga, "memory-map", 12, "FF", "00", why::openBusOutsideWindow},
    AllowedDifference{machines::vga, "memory-map", 13, "FF", "00", why::openBusOutsideWindow},
    AllowedDifference{machines::vga, "memory-map", 26, "FF", "00", why::openBusOutsideWindow},
    AllowedDifference{machines::vga, "memory-map", 27, "FF", "00", why::openBusOutsideWindow},
    AllowedDifference{machines::vga, "memory-map", 32, "FF", "00", why::openBusOutsideWindow},
    AllowedDifference{machines::vga, "memory-map", 38, "FF", "00", why::openBusOutsideWindow},

    AllowedDifference{machines::vga, "memory-map", 31, "C2", "00", why::writesThroughMaps2And3},
    AllowedDifference{machines::vga, "memory-map", 37, "D3", "00", why::writesThroughMaps2And3},

    AllowedDifference{machines::tseng, "memory-map", 20, "A1", "B1", why::tsengPlanesBeyond64KB},
    AllowedDifference{machines::tseng, "memory-map", 23, "A1", "B1", why::tsengPlanesBeyond64KB},
    AllowedDifference{machines::tseng, "memory-map", 30, "A1", "B1", why::tsengPlanesBeyond64KB},

    AllowedDifference{machines::qemuAndBochs, "bank-readback", 10, "FF", "00", why::undecodedPort},
    AllowedDifference{machines::qemuAndBochs, "bank-readback", 12, "FF", "00", why::undecodedPort},

    AllowedDifference{"qemu-std", "bank-readback", 44, "00", "01", why::undefinedSequencerIndex},
    AllowedDifference{"qemu-std", "bank-readback", 81, "00", "03", why::undefinedSequencerIndex},
    AllowedDifference{"qemu-std", "bank-readback", 84, "00", "03", why::undefinedSequencerIndex},

    AllowedDifference{machines::qemuAndBochs, "memory-map", 20, "B1", "A1", why::planesWrapAt64KB},
    AllowedDifference{machines::qemuAndBochs, "memory-map", 23, "B1", "A1", why::planesWrapAt64KB},
    AllowedDifference{machines::qemuAndBochs, "memory-map", 30, "B1", "A1", why::planesWrapAt64KB},
};

// Faults of this machine's board models that the scripts found and that are not fixed yet;
// tolerated here so that everything else stays checked, and removed with the fix.
inline constexpr std::array<AllowedDifference, 0> openModelFaults{};

}  // namespace crosscheck
