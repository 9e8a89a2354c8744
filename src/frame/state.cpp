/*
 * Assigns the frame's globals directly, without consulting VELMO as Resetsettings does;
 * Resetprogramstate then calls the other directories' resets.
 */
#include "frame/state.h"

#include "colour/state.h"
#include "frame/directory.h"
#include "frame/options.h"
#include "frame/settings.h"
#include "gif/state.h"
#include "shell/state.h"
#include "video/state.h"

void Resetframestate() {
  viewSettings = ViewSettings{};
  VideoType = AUTODETECT;
  wordIndex = 0;
  optionValue = nullptr;
  // The same option string would otherwise not restart the scan.
  Restartoptions();
  startDrive = 0;
  startDirectory[0] = '\0';
  currentDirectory[0] = '\0';
  startPath.clear();
}

void Resetprogramstate() {
  Resetframestate();
  Resetshellstate();
  Resetgifstate();
  Resetcolourstate();
  Resetvideostate();
}
