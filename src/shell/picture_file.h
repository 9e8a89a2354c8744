// The picture file a file command has open: read by the GIF stream, closed by the
// command or by a fatal error.
#pragma once

#include "pc/pc.h"

extern pc::File* pictureFile;
