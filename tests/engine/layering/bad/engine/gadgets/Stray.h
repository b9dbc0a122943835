#include "engine/log/Log.h"
