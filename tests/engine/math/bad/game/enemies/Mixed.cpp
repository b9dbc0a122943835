/*
 * Multiplies a sine from ink::sim by a cosine from the C library.
 */
#include <cmath>
#include "engine/math/SimMath.h"
float both(float a) { return ink::sim::sin(a) * std::cos(a); }
