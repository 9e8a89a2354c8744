/*
 * Clears the cached probe result along with the mode sizes, so that the next Detectsvga probes the
 * hardware again.
 */
#include "video/state.h"

#include "video/bank.h"
#include "video/driver.h"
#include "video/pixels.h"
#include "video/svga.h"

void Resetvideostate() {
  screenWidth = 0;
  screenHeight = 0;
  screenColors = 0;
  modeWidth = 0;
  modeHeight = 0;
  svgaChipset = SvgaChipset{};
  svgaDetected = false;
  svgaFound = 0;
  has512k = false;
  bankRoutine = Emptybank;
  currentBank = 0;
}
