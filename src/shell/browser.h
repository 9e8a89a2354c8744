// The list of the current directory's GIF files, in pages, with one selected.
#pragma once

#include <cstdint>

#include "frame/directory.h"

struct FileEntry {
  char name[14];  // 8.3, upper case
  int32_t size;
};

constexpr int16_t maxFiles = 1008;
constexpr int16_t filesPerColumn = 18;
constexpr int16_t filesPerPage = 72;

extern FileEntry* fileList;  // far memory, taken once for the whole run
extern int16_t fileCount;
extern int16_t selectedIndex;
extern char selectedName[13];  // 12 positions, blank-padded
extern char listDirectory[directoryLength];

// Takes fileList from the far heap, once; fatal when the heap cannot supply it.
void Allocatefilelist();
// Reads the directory again when it is not the one listed, then draws the list.
void Scandirectory();
// Draws the page that holds the selection, with its page markers.
void Drawfilelist();
// Draws entry index if it is on the selection's page; highlighted also makes it the
// selected name on the command row. Moves the cursor.
void Drawfileentry(int16_t index, bool highlighted);
// Writes selectedName at the end of the command row, in selectColors, and into
// positions 57 .. 69 of commandLine.
void Putselectedname();
// Moves the selection by step, kept within the list; redraws on a page change.
void Moveselection(int16_t step);
