#include "frame/settings.h"

#include "frame/options.h"
#include "pc/pc.h"

ViewSettings viewSettings;
int16_t VideoType = AUTODETECT;

void Resetsettings() {
  VideoType = AUTODETECT;
  // A VELMO that names no mode was refused at program start; here it is simply not applied.
  static_cast<void>(Selectvideomode(pc::Getenv("VELMO")));
  viewSettings = ViewSettings{};
}
