#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/platform/LocalTime.h"

namespace ink {
namespace {

// Sets TZ for one test and puts the machine's zone back after it.
class LocalTime : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz, hadZone_ = true;
    }
    void TearDown() override {
        if (hadZone_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

TEST_F(LocalTime, FoldsTheZoneOffsetIntoTheMinutes) {
    // POSIX zones count west of UTC as positive: "EST5" is UTC-5.
    const struct {
        const char* tz;
        std::int64_t aheadOfUtc;  // minutes
    } cases[] = {{"UTC0", 0}, {"IST-5:30", 330}, {"EST5", -300}, {"NPT-5:45", 345}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        zone(c.tz);
        const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr)) / 60;
        const std::int64_t local = localTimeMinutes();
        const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr)) / 60;
        // A minute may turn between the readings.
        EXPECT_GE(local - c.aheadOfUtc, before);
        EXPECT_LE(local - c.aheadOfUtc, after);
    }
}

}  // namespace
}  // namespace ink
