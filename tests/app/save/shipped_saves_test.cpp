// The saves kept in tests/saves for bot runs of the later locations: each is
// taken by `inkblade save import`, says what its name says (maps 1..N won,
// map N+1 open), and comes back unchanged from `save export`.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

ink::test::CommandResult inkblade(const std::string& args) {
    return ink::test::runCommand(std::string(INK_BINARY) + " " + args + " 2>&1");
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(std::string{std::istreambuf_iterator<char>(in), {}});
}

std::string valueOf(const nlohmann::json& save, const std::string& key) {
    for (const auto& v : save["values"])
        if (v["key"] == key) return v["value"].is_string() ? v["value"].get<std::string>() : v["value"].dump();
    return "<none>";
}

std::string flags(int trueCount, int total = 24) {
    std::string s;
    for (int i = 0; i < total; ++i) s += i < trueCount ? "True;" : "False;";
    return s;
}

TEST(ShippedSaves, ImportTakesEachAndItHoldsTheMapsBeforeIt) {
    for (int won : {7, 15, 23}) {
        const std::string file = std::string(INK_SAVES_DIR) + "/after-map" + std::to_string(won) + ".json";
        SCOPED_TRACE(file);
        const nlohmann::json save = readJson(file);
        // Maps 1..N won and N+1 open; later ones only where the bot got that far.
        EXPECT_EQ(valueOf(save, "completed").substr(0, 5 * won + 6), flags(won).substr(0, 5 * won) + "False;");
        EXPECT_EQ(valueOf(save, "maps").substr(0, 5 * (won + 1)), flags(won + 1).substr(0, 5 * (won + 1)));
        EXPECT_NE(valueOf(save, "level"), "<none>");

        const ink::test::TempDir dir;
        const std::string dataDir = ink::test::shellQuoted(dir.path().string());
        auto r = inkblade("--data-dir " + dataDir + " save import " + ink::test::shellQuoted(file));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("imported " + std::to_string(save["values"].size()) + " keys"), std::string::npos)
            << r.out;

        const std::string back = (dir / "back.json").string();
        r = inkblade("--data-dir " + dataDir + " save export " + ink::test::shellQuoted(back));
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(readJson(back)["values"], save["values"]);
    }
}

}  // namespace
