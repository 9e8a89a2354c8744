/*
 * Closes any open picture file and returns to text mode before printing the message and exiting.
 */
#include "frame/fatal.h"

#include "pc/pc.h"
#include "shell/picture_file.h"

void Fatalerror(const char* message) {
  if (pictureFile != nullptr) {
    pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }
  pc::Textmode(3);
  pc::Textcolor(7);
  pc::Clrscr();
  pc::Printf("velmo: %s\n", message);
  pc::Exitprogram(-1);
}
