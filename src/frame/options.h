// The option scanner over a command's word list, and the video-mode names.
#pragma once

#include <cstdint>

#include "frame/settings.h"

// A letter followed by ':' takes a value.
inline constexpr const char* optionString = "himnsa:b:c:g:o:p:r:v:x:y:z:A:B:C:D:E:F:G:H:I:J:K:L:M:N:X:YZ";

// What Nextoption returns when the option words are over.
constexpr int endOfOptions = -1;

// The word the scan is in; after Parseoptions, the operand word.
extern int16_t wordIndex;
// The value of the last value-taking letter: a view into the word list.
extern const char* optionValue;

// Reads the leading option words of words[1 .. count-1] (words[count] is the end mark)
// into viewSettings and VideoType. 0 when the options ended normally, -1 after an
// unknown letter (" Unknown option " has been shown).
int16_t Parseoptions(int count, const char* const* words);

// The next option letter, or endOfOptions. Restarts whenever options differs from the
// string of the previous call.
int Nextoption(int count, const char* const* words, const char* options);

// The plain video modes' names; the chipset names come from the chipset table.
struct VideoModeName {
  const char* name;
  int16_t videoType;
};
inline constexpr VideoModeName videoModeNames[] = {
    {"EGA", EGA},       {"EGA16", EGA},       {"VGA", VGA}, {"VGA16", VGA16},
    {"VGA256", VGA256}, {"VGA256X", VGA256X}, {"SVGA", SVGA},
};

// 0 when text names a video mode (or is null), -1 when it names none. On success sets
// VideoType and, for a chipset name, that chipset's flag.
int16_t Selectvideomode(const char* text);

// Forgets the remembered option string so that the next Nextoption restarts.
void Restartoptions();
