// Included ahead of everything else in Box2D's sources and in ours that
// include its headers (cmake/Box2D.cmake). Box2D computes its rotations with
// sinf, cosf and atan2f (and its rope with expf); here those names lead to
// engine/math/SimMath, so the physics steps to the same bits in every build.
// The C library's headers come first, so that their own declarations are
// read before the names are taken over and are not read again after.
#pragma once

#include <math.h>

#include <cmath>

#include "engine/math/SimMath.h"

#define sinf(x) ::ink::sim::sin(static_cast<float>(x))
#define cosf(x) ::ink::sim::cos(static_cast<float>(x))
#define atan2f(y, x) ::ink::sim::atan2(static_cast<float>(y), static_cast<float>(x))
#define expf(x) ::ink::sim::exp(static_cast<float>(x))
