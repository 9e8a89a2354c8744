#include "pc/pc.h"
#include "video/bank.h"
#include "video/svga.h"

namespace {

// A chipset's 640 x 480 x 256 BIOS call, tried in this order.
struct Svgamodecall {
  bool SvgaChipset::*flag;
  bool SvgaChipset::*sibling;  // a second flag that takes the same call
  uint16_t ax, bx;
};

constexpr Svgamodecall modeCalls[] = {
    {&SvgaChipset::oaktech, &SvgaChipset::oaktech, 0x0053, 0},
    {&SvgaChipset::aheada, &SvgaChipset::aheadb, 0x0061, 0},
    {&SvgaChipset::everex, &SvgaChipset::everex, 0x0070, 0x30},
    {&SvgaChipset::ativga, &SvgaChipset::ativga, 0x0062, 0},
    {&SvgaChipset::trident, &SvgaChipset::trident, 0x005D, 0},
    {&SvgaChipset::video7, &SvgaChipset::video7, 0x6F05, 0x67},
    {&SvgaChipset::chipstech, &SvgaChipset::chipstech, 0x0079, 0},
    {&SvgaChipset::paradise, &SvgaChipset::paradise, 0x005F, 0},
    {&SvgaChipset::tseng, &SvgaChipset::tseng4, 0x002E, 0},
};

}  // namespace

void Setsvgamode() {
  for (const Svgamodecall& call : modeCalls) {
    if (svgaChipset.*call.flag || svgaChipset.*call.sibling) {
      pc::Registers registers;
      registers.ax = call.ax;
      registers.bx = call.bx;
      pc::Int10(registers);
      currentBank = -1;
      return;
    }
  }
}
