#pragma once

// Puts every global of the frame (settings, option scanner, directories) back to its
// load-time value.
void Resetframestate();
