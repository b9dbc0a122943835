// A marker component for the scene object that holds the blood colour
// choice in the menus; it does nothing by itself.
#pragma once

#include "engine/scene/Component.h"

class ManagerColorBlood : public ink::Component {};
