// The core from the log module, by a path from this folder.
#include "../scene/Object.h"
