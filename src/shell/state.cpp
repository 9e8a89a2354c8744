#include "shell/state.h"

#include <cstring>

#include "shell/browser.h"
#include "shell/command.h"
#include "shell/screen.h"

// The command's word buffers and the picture stream's buffer are rewritten before every
// use and carry nothing from one command to the next.
void Resetshellstate() {
  screenDrawn = 0;
  std::memset(commandLine, 0, sizeof commandLine);
  // The open file and the file list belong to the machine that supplied them, which a
  // test may already have discarded: they are forgotten, not released.
  pictureFile = nullptr;
  std::memset(pictureName, 0, sizeof pictureName);
  editPosition = 0;
  savedPosition = 0;
  fileList = nullptr;
  fileCount = 0;
  selectedIndex = 0;
  std::memcpy(selectedName, "            ", sizeof selectedName);
  listDirectory[0] = '\0';
}
