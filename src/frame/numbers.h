// The conversions of option values: decimal text only, never undefined behaviour.
#pragma once

#include <cstdint>

// Decimal integer as a 32-bit value wrapped modulo 2^32, narrowed to its low 16 bits.
// Leading white space, an optional sign; no digits give 0.
int16_t Integervalue(const char* text);

// Decimal real (sign, digits, point, exponent) as the nearest float; no number gives 0.
// Magnitudes beyond the float range become the largest float of that sign.
float Realvalue(const char* text);
