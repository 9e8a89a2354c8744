/*
 * Enters the mode of the flagged chipset with the lowest nonzero modeCallOrder; on a tie the
 * earlier table row stays, and with no candidate nothing changes, currentBank included.
 */
#include "pc/pc.h"
#include "video/bank.h"
#include "video/svga.h"
#include "video/svga_chipsets.h"

void Setsvgamode() {
  const SvgaChipsetRow* chosen = nullptr;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (svgaChipset.*row.flag && row.modeCallOrder != 0 &&
        (chosen == nullptr || row.modeCallOrder < chosen->modeCallOrder)) {
      chosen = &row;
    }
  }
  if (chosen == nullptr) return;
  pc::Registers registers;
  registers.ax = chosen->modeAx;
  registers.bx = chosen->modeBx;
  pc::Int10(registers);
  currentBank = -1;
}
