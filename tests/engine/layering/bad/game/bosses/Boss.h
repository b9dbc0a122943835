#pragma once
// A header for the relative include below to find beside it.
#include "Nearby.h"
