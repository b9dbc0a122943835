#include <vector>
#include "engine/scene/Object.h"
