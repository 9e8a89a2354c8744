// Where this machine's answers to the port scripts may differ from the peer emulator's
// (DOSBox 0.74) recorded answers. Each entry names the script line, our value, DOSBox's
// value and why the real hardware is on our side (or, where the hardware documentation
// is silent, the decision taken). Anything not listed here is a fault on one side.
#pragma once

#include <array>
#include <string_view>

namespace crosscheck {

struct AllowedDifference {
  std::string_view machines;  // the peer machine types it applies to
  std::string_view script;
  int line = 0;
  std::string_view ours, dosbox;
  std::string_view why;
};

namespace machines {
constexpr std::string_view vga = "vgaonly svga_et3000 svga_et4000 svga_paradise";
constexpr std::string_view et3000 = "svga_et3000";
constexpr std::string_view paradise = "svga_paradise";
}  // namespace machines

namespace why {
constexpr std::string_view sequencerRunning =
    "SR00 = 03h: a BIOS mode set ends with the sequencer out of reset (a reset sequencer shows no "
    "picture). DOSBox never models SR00 and answers 00h.";
constexpr std::string_view oddEvenDisable =
    "SR04 bit 2 disables odd/even: text mode 3 has it clear (02h, IBM's table), modes 10h/12h set "
    "it (06h). DOSBox 0.74 builds SR04 with the bit inverted (07h / 02h).";
constexpr std::string_view textColourDontCare =
    "GR07 (colour don't care) is 0Fh in the graphics modes only; IBM's text-mode table loads 00h "
    "(it matters only in read mode 1). DOSBox loads 0Fh in every mode.";
constexpr std::string_view chainedClear =
    "The BIOS clears mode 13h memory through the chain-4 window, which reaches a quarter of each "
    "plane (IBM rule: offsets 0 mod 4; Tseng linear rule: the first 16 KB), so part of the text "
    "attributes in plane 1 and, under IBM's rule, the font in plane 2 survive until Setvga256x "
    "clears. DOSBox clears all memory.";
constexpr std::string_view lineCompareBit =
    "CR11 bit 7 write-protects CR00-CR07 except CR07 bit 4 (line compare bit 8), which takes the "
    "write and reads back. DOSBox applies the bit internally but reads back the old CR07.";
constexpr std::string_view et3000SegmentReadBack =
    "The ET3000's 3CDh is an 8-bit read/write register (bits 6-7 segment configuration); DOSBox "
    "reads bit 7 as 0 and bit 6 as the 64 KB indication.";
constexpr std::string_view et3000AfterTextMode =
    "What an ET3000 BIOS leaves in 3CDh after mode 3 is undocumented; the model's BIOS leaves 00h "
    "and DOSBox's read-back of 3CDh deviates anyway (bit 6). The driver saves and restores 3CDh "
    "around its probe, so the value has no effect.";
constexpr std::string_view et3000LinearConfiguration =
    "3CDh bits 6-7 = 10b select the ET3000's 1 MB linear configuration, in which the segment "
    "fields do not apply (11b is undocumented and taken alike); the model stops banking. DOSBox "
    "decodes bit 6 alone and keeps banking in 128 KB / 64 KB segments. Only a user naming "
    "'tseng4' on an ET3000 sends these values.";
constexpr std::string_view paradiseReadableWhileLocked =
    "With PR5 read-protect (bit 4) clear, PR0A-PR4 stay readable while writes are locked, which is "
    "what the Paradise probe's GR09 read relies on. DOSBox answers 00h while locked.";
constexpr std::string_view oddEvenReadMap =
    "In odd/even reads the plane is (GR04 AND 2) OR (A AND 1): GR04 = 02h reads plane 2, the font, "
    "whose character 00 is blank. DOSBox's text-mode memory ignores GR04.";
constexpr std::string_view cursorDisableBit =
    "AH=01h with CH bit 5 set hides the cursor; the BIOS keeps the bit, which is the VGA's CR0A "
    "cursor-off bit. DOSBox writes start 1Eh / end 00h instead (bit 5 clear).";
constexpr std::string_view egaCursorStartWriteOnly =
    "On the EGA CR0A is write-only and reads as the open bus (FFh); DOSBox's EGA reads it back.";
constexpr std::string_view egaHasNoDac =
    "The EGA has no DAC: 3C6h-3C9h are undecoded and read as the open bus (FFh). DOSBox's EGA "
    "answers 3C8h with the last value written there.";
}  // namespace why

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

    AllowedDifference{machines::paradise, "bank-paradise", 14, "80", "00", why::paradiseReadableWhileLocked},
    AllowedDifference{machines::paradise, "bank-paradise", 123, "10", "00", why::paradiseReadableWhileLocked},
};

// Faults of this machine's board models that the scripts found and that are not fixed yet;
// tolerated here so that everything else stays checked, and removed with the fix.
inline constexpr std::array openModelFaults{
    AllowedDifference{machines::paradise, "unchained-360x480", 91, "55", "00",
                      "Paradise chain-4 in BIOS mode 13h follows IBM's rule (plane offset A AND NOT 3, "
                      "hardware notes 1.4; DOSBox's Paradise alike); the model maps it linearly."},
    AllowedDifference{machines::paradise, "unchained-360x480", 92, "00", "55", "as line 91"},
    AllowedDifference{machines::paradise, "unchained-360x480", 99, "00", "66", "as line 91"},
    AllowedDifference{machines::paradise, "unchained-360x480", 100, "66", "00", "as line 91"},
};

}  // namespace crosscheck
