// The blood colour schemes the player may choose from: a data asset loaded
// from "data/<path>.json", shared for the run.
//   { "colorSets": [ { "name": "Red", "colors": ["#8a0303", "#d01010"] } ] }
#pragma once

#include <string>
#include <vector>

#include "engine/content/Resource.h"
#include "engine/math/Vec.h"

class ColorBloodHolder : public ink::Resource {
public:
    class ColorSet {
    public:
        std::string name;
        std::vector<ink::Color> colors;

        // How many different colours the set holds. A set needs two to give
        // a blood range two different ends, and is not offered otherwise.
        int distinctColors() const;
        bool offerable() const { return distinctColors() >= 2; }
    };

    std::vector<ColorSet> colorSets;
};
