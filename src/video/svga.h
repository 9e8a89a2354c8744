// Super-VGA identification: which chipset the board carries, found by probing the
// hardware or taken from the name the user gave, and the 640 x 480 x 256 mode set.
#pragma once

#include <cstdint>

// One flag per chipset. The option parser sets the flag of a named chipset;
// only Detectsvga ever clears them.
struct SvgaChipset {
  bool aheada = false;
  bool aheadb = false;
  bool ativga = false;
  bool chipstech = false;
  bool cirrus = false;
  bool everex = false;
  bool oaktech = false;
  bool paradise = false;
  bool trident = false;
  bool tseng = false;  // ET3000, and also set for an ET4000
  bool tseng4 = false;
  bool video7 = false;
};
extern SvgaChipset svgaChipset;

extern bool svgaDetected;   // identification made, by probing or by name
extern int16_t svgaFound;   // result of the probing: 1 found, 0 none
extern bool has512k;        // the board has at least 512 KB of display memory

// Probes once per run and caches the answer; 1 when a chipset was identified.
int16_t Detectsvga();
// Chooses the bank routine from the flags already set, without probing.
void Selectsvga();
// Enters the chipset's 640 x 480 x 256 BIOS mode and forces the next access to select a bank.
void Setsvgamode();
