// The loading panel shown while a map loads: one of its tips, at random.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
}

class PanelLoading : public ink::Component {
public:
    // Configured: its children are the tips.
    ink::Ref<ink::Object> holderTolltips;
    void onFirstRun() override;
};
