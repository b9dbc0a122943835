// Pictures drawn by the software renderer compared with committed ones,
// pixel by pixel with a tolerance. INK_UPDATE_GOLDEN=1 rewrites them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "tests/support/SceneFixture.h"

namespace ink::test {

struct Picture {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::array<int, 4> at(int x, int y) const;
};

// A PNG as RGBA; false when it cannot be read.
bool loadPng(const std::string& path, Picture& out);
// The pixels of two pictures of one size where a channel differs by more
// than the channel tolerance, and whether that share of the picture is
// within the pixel tolerance.
long differingPixels(const Picture& a, const Picture& b);
bool withinTolerance(long differing, const Picture& picture);

class GoldenFixture : public SceneFixture {
protected:
    // `goldenDir`: the folder of the committed pictures, <name>.png.
    explicit GoldenFixture(std::string goldenDir) : goldenDir_(std::move(goldenDir)) {}

    // Runs two frames (first runs, then the director places the camera) and
    // draws the scene off screen.
    Picture draw(int w, int h);
    // Compares with the committed picture `name`, or writes it with
    // INK_UPDATE_GOLDEN set.
    void compare(const Picture& got, const std::string& name);

    std::unique_ptr<Renderer> renderer;

private:
    std::string goldenDir_;
};

}  // namespace ink::test
