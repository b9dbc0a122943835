// The kinds of blood a body can throw out.
#pragma once

#include <cstdint>

#include "engine/content/Fields.h"

enum class BloodType : std::int32_t {
    Burst = 0,
    Simple = 1,
    Flows = 2,
};

INK_ENUM_NAMES(BloodType, "Burst", "Simple", "Flows");
