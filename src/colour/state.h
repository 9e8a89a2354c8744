#pragma once

// Puts the per-image colour state and the current map pair back to their load-time
// values. The fixed tables, once completed by Initcolortables, stay complete.
void Resetcolourstate();
