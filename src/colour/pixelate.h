// The mosaic pass over a drawn picture.
#pragma once

// Acts only when pixelation is asked for and the image covers the whole logical screen.
void Pixelate();
