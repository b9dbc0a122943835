// What the fuzzers found, kept: every crash input in fuzz/regressions runs
// through the same bodies the fuzzers use, and the faults they showed have
// cases of their own below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> casesIn(const char* kind) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(INK_FUZZ_CASES) / kind, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    return files;
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void runAll(const char* kind, void (*body)(const std::uint8_t*, std::size_t)) {
    for (const fs::path& file : casesIn(kind)) {
        SCOPED_TRACE(file.string());
        const std::string bytes = bytesOf(file);
        body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(FuzzedInputs, ContentCrashInputsLoadOrFailCleanly) { runAll("content", inkfuzz::contentInput); }

TEST(FuzzedInputs, ImportCrashInputsRoundTripOrAreRefused) { runAll("import", inkfuzz::importInput); }

// An integer field given a number with a point: whole numbers within int
// are taken, anything else is the clear error, never a conversion outside
// int (undefined, and on x86 a silent INT_MIN).
TEST(FuzzedInputs, IntegerFieldsRefuseNumbersOutsideInt) {
    ink::log::setQuiet(true);
    constexpr const char* kOutside = "object 'A': field 'layer': is out of range for an integer";
    constexpr const char* kNotWhole = "object 'A': field 'layer': expected an integer";
    struct Case {
        const char* layer;
        int taken;         // -1: refused
        const char* says;  // what the refusal names
    } cases[] = {
        {"8.1e82", -1, kOutside},
        {"-8.1e82", -1, kOutside},
        {"3e9", -1, kOutside},
        {"2147483648.0", -1, kOutside},
        {"-2147483649.0", -1, kOutside},
        {"1e400", -1, nullptr},
        {"2.5", -1, kNotWhole},
        {"3.0", 3, nullptr},
        {"-0.0", 0, nullptr},
        {"31.0", 31, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        ink::Engine engine(ink::test::testConfig());
        ink::Data d;
        std::string error;
        const std::string scene = std::string(R"({"objects": [{"name": "A", "layer": )") + c.layer + "}]}";
        if (!ink::Data::parseJson(scene, d, error)) {
            EXPECT_EQ(c.taken, -1) << error;  // beyond a double: the reader refuses it already
            continue;
        }
        const bool loaded = engine.loadSceneFromData(d, "Fuzzed", &error);
        if (c.taken < 0) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        } else {
            ASSERT_TRUE(loaded) << error;
            ASSERT_EQ(engine.scene().roots().size(), 1u);
            EXPECT_EQ(engine.scene().roots()[0]->layer(), c.taken);
        }
    }
}

}  // namespace
