// The shell's command line editor and the carrying out of a command.
#pragma once

#include <cstdint>

#include "shell/picture_file.h"

constexpr int commandLength = 70;        // positions before the end mark
constexpr int typedLength = 57;          // positions 0 .. 56: the typed part
constexpr int selectedNamePosition = 58; // positions 58 .. 69: the selected file
constexpr int pictureNameSize = 14;      // bytes, terminator included
constexpr int pictureBufferSize = 16384;

extern char commandLine[commandLength + 1];
extern char pictureName[pictureNameSize];
extern int16_t editPosition;
extern int16_t savedPosition;

// The shell's main loop; returns on Esc with the screen cleared to light grey on black.
void Runshell();

// Carries out commandLine: options, then a directory change or a picture file.
void Processcommand();
