#pragma once

// Puts every video global (screen state, mode size, super-VGA state) back to its
// program-start value.
void Resetvideostate();
