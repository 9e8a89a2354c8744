// The super-VGA extension interface. A chipset model plugs into the VGA core
// (video_adapter.h) and adds what its chip has beyond IBM's VGA; the core keeps the
// standard registers, memory pipeline, scan-out and BIOS. One class per chip family
// (src/pc/svga/), one board = chipset + memory size + ROM + BIOS extensions.
//
// How the core consults a chipset:
// - Ports. ClaimsPort is asked once, at attach, for every port of 3B0h-3DFh except the
//   sequencer and graphics controller ports 3C4h/3C5h/3CEh/3CFh, which stay the core's;
//   claimed ports go to WritePort/ReadPort instead of the core. Ports outside that range
//   that the chip decodes (ATI 1CEh/1CFh, C&T 46E8h/103h) are listed by ExtraPorts and put
//   on the bus.
// - Indexed registers. ClaimsIndex is asked once per (file, index) for the extension
//   indexes of the sequencer (05h-FFh) and graphics controller (09h-FFh) and for every
//   index of the CRTC and attribute controller; claimed indexes go to WriteIndexed /
//   ReadIndexed (extension registers, lock and key registers, or a CRTC index the chip
//   treats differently). Unclaimed undefined indexes read 00h, writes ignored.
//   (The standard SR and GR indexes are the core's alone: the planar pixel path is a run
//   of writes to them and must not call out of line.)
// - After every access the chip handled, the core recomputes its derived state and asks
//   for the bank mapping (Mapping) again, as it does after writes to Misc Output, GR06 and
//   SR04 — so a chip whose bank bits sit in Misc Output reads them there through
//   Core().Misc(). PackedDisplayMode is asked at every scan-out.
// - Memory. Mapping gives separate read and write offsets, added to the CPU offset inside
//   the GR06 window before the plane addressing (so in planar and odd/even modes they count
//   plane bytes, under chain-4 CPU bytes). With packed set, CPU accesses address
//   display memory linearly (byte L = plane L mod 4 at plane offset L / 4), as the chips'
//   256-colour modes do; otherwise the IBM rules apply. Addresses beyond the board's memory
//   wrap as on the card (the core masks them).
// - Scan-out. PackedDisplayMode, when set, makes the picture one byte per pixel read
//   linearly from display memory through the DAC; Core().DefaultPackedDisplay() derives
//   the usual geometry from the CRTC for chips that need nothing special.
// - BIOS. Int10 is asked before the standard functions; it returns true when it handled
//   the call (extension functions such as AX=5F00h, 6F00h, 6F05h, 6F07h, 7000h, 0070h, or
//   AH=00h with its own mode numbers). The chip programs its mode through the bus like any
//   BIOS code and may use VideoBios's helpers (standard mode tables, memory clear, palette).
// - ROM. FillRom writes the chip's identification bytes into the 32 KB video ROM at C000h
//   after the core put the plain ROM there (signature 55h AAh, no "31" at offset 40h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "pc/port_bus.h"
#include "pc/vga/pipeline.h"

namespace pc {

struct Registers;
class VideoAdapter;
class VideoBios;

// A picture of one byte per pixel, row after row.
struct PackedDisplay {
  int width = 0, height = 0;  // pixels
  uint32_t startByte = 0;     // linear display-memory address of the top-left pixel
  uint32_t pitchBytes = 0;    // from one row to the next
  bool operator==(const PackedDisplay&) const = default;
};

class Chipset {
 public:
  virtual ~Chipset() = default;

  // Display memory the board carries when the configuration does not say (KB).
  virtual uint32_t DefaultMemoryKB() const = 0;

  virtual bool ClaimsPort(uint16_t /*port*/) const { return false; }
  virtual std::vector<PortRange> ExtraPorts() const { return {}; }
  virtual void WritePort(uint16_t /*port*/, uint8_t /*value*/) {}
  virtual uint8_t ReadPort(uint16_t /*port*/) { return 0xFF; }

  virtual bool ClaimsIndex(RegisterFileId /*file*/, uint8_t /*index*/) const { return false; }
  virtual void WriteIndexed(RegisterFileId /*file*/, uint8_t /*index*/, uint8_t /*value*/) {}
  virtual uint8_t ReadIndexed(RegisterFileId /*file*/, uint8_t /*index*/) { return 0x00; }

  virtual BankMapping Mapping() const { return {}; }
  virtual std::optional<PackedDisplay> PackedDisplayMode() const { return std::nullopt; }

  virtual bool Int10(Registers& /*registers*/, VideoBios& /*bios*/) { return false; }
  // What the board's BIOS leaves in the chip's own registers at power-on, after text mode 3.
  virtual void PowerOn(VideoBios& /*bios*/) {}
  virtual void FillRom(std::span<uint8_t> /*rom*/) const {}

  // Called by the core when the chip is plugged in.
  void Attach(VideoAdapter& core) { core_ = &core; }

 protected:
  VideoAdapter& Core() const { return *core_; }

 private:
  VideoAdapter* core_ = nullptr;
};

// The chipset of a super-VGA board; nullptr for the plain VGA and the EGA.
// Defined with the board models in src/pc/svga/.
std::unique_ptr<Chipset> MakeChipset(AdapterKind kind);

}  // namespace pc
