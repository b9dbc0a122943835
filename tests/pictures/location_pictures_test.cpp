// A bot's fight in each place, drawn by `inkblade --screenshot` as a player
// would ask for it, against the committed picture: a change to drawing, a
// backdrop, the framing or a figure shows up here for review. The pictures
// are remade by scripts/golden-pictures.sh from the list in pictures.txt.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Command.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

namespace {

using ink::test::Picture;

struct Shot {
    std::string name;
    int frames = 0;
    int seed = 0;
    std::string scene;
};

std::vector<Shot> shots() {
    std::vector<Shot> list;
    std::ifstream in(std::string(INK_PICTURES_DIR) + "/pictures.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Shot s;
        words >> s.name >> s.frames >> s.seed >> std::ws;
        std::getline(words, s.scene);
        list.push_back(s);
    }
    return list;
}

// Draws a shot the way the script does, into `folder`.
Picture drawShot(const Shot& s, const std::filesystem::path& folder) {
    const std::string png = (folder / (s.name + ".png")).string();
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(INK_BINARY) + " --content-dir " +
        ink::test::shellQuoted(INK_CONTENT_DIR) + " --data-dir " + ink::test::shellQuoted((folder / s.name).string()) +
        " --screenshot " + ink::test::shellQuoted(png) + " --frames " + std::to_string(s.frames) + " --scene " +
        ink::test::shellQuoted(s.scene) + " --bot --seed " + std::to_string(s.seed) + " >/dev/null 2>&1";
    const auto r = ink::test::runCommand(command);
    EXPECT_EQ(r.code, 0) << command;
    Picture p;
    EXPECT_TRUE(ink::test::loadPng(png, p)) << png;
    return p;
}

// The mean colour of a box of the picture.
std::array<double, 3> mean(const Picture& p, int x0, int y0, int x1, int y1) {
    std::array<double, 3> sum{};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = p.at(x, y);
            for (int i = 0; i < 3; ++i) sum[i] += c[i];
        }
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    for (double& v : sum) v /= n;
    return sum;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class LocationPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ink::test::TempDir;
        for (const Shot& s : shots()) drawn_.push_back({s, drawShot(s, folder_->path())});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
        drawn_.clear();
    }
    struct Drawn {
        Shot shot;
        Picture picture;
    };
    static inline ink::test::TempDir* folder_ = nullptr;
    static inline std::vector<Drawn> drawn_;
};

TEST_F(LocationPictures, EachMatchesItsGoldenPicture) {
    ASSERT_FALSE(drawn_.empty()) << "pictures.txt lists no pictures";
    for (const Drawn& d : drawn_) {
        SCOPED_TRACE(d.shot.name);
        Picture want;
        ASSERT_TRUE(ink::test::loadPng(std::string(INK_PICTURES_DIR) + "/golden/" + d.shot.name + ".png", want))
            << "no golden picture; scripts/golden-pictures.sh draws it";
        ASSERT_EQ(d.picture.w, want.w);
        ASSERT_EQ(d.picture.h, want.h);
        const long off = ink::test::differingPixels(d.picture, want);
        EXPECT_TRUE(ink::test::withinTolerance(off, want))
            << off << " pixels differ; if the change is meant, scripts/golden-pictures.sh draws the pictures again";
    }
}

// Whatever the fight, the places stay apart: the sky under the timer and
// the ground under the fighters' feet (between the joystick and the buttons,
// above the spell row) differ in colour between every two places.
TEST_F(LocationPictures, NoTwoPlacesShareASkyOrAGround) {
    ASSERT_GE(drawn_.size(), 2u);
    for (std::size_t i = 0; i < drawn_.size(); ++i)
        for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
            const Picture& a = drawn_[i].picture;
            const Picture& b = drawn_[j].picture;
            SCOPED_TRACE(drawn_[i].shot.name + " and " + drawn_[j].shot.name);
            const int w = a.w, h = a.h;
            EXPECT_GT(distance(mean(a, w / 4, h / 6, w * 3 / 4, h / 4), mean(b, w / 4, h / 6, w * 3 / 4, h / 4)), 40);
            const int gx0 = w * 24 / 100, gx1 = w * 50 / 100, gy0 = h * 72 / 100, gy1 = h * 84 / 100;
            EXPECT_GT(distance(mean(a, gx0, gy0, gx1, gy1), mean(b, gx0, gy0, gx1, gy1)), 25);
        }
}

}  // namespace
