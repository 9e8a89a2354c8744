#pragma once

// Puts every global of the GIF subsystem (stream records, decoder, display flow,
// geometry) back to its load-time value.
void Resetgifstate();
