// Through render, ui may include the core and its leaves.
#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Painter.h"
#include "engine/runtime/Engine.h"
