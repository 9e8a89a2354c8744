/*
 * Defines the shared mode size; while it is zero, Insidemode rejects every pixel.
 */
#include "video/pixels.h"

int16_t modeWidth = 0;
int16_t modeHeight = 0;
