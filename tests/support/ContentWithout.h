// The shipped content copied to a temporary folder with some of its files
// left out. Every enemy kind the game names is shipped in the end, so a
// test of a kind without a template makes one this way:
//
//   ContentWithout content{{"templates/Enemies/Enemy22Boss1.json"}};
//   SceneFixture(content.path()) ...
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/TempDir.h"

namespace ink::test {

class ContentWithout {
public:
    explicit ContentWithout(std::initializer_list<std::string> files) {
        std::filesystem::copy(INK_CONTENT_DIR, root(), std::filesystem::copy_options::recursive);
        for (const std::string& f : files) std::filesystem::remove(root() / f);
    }
    std::string path() const { return root().string(); }

private:
    std::filesystem::path root() const { return dir_ / "content"; }
    TempDir dir_;
};

// A base for a fixture whose engine must not find one enemy kind's
// template; listed before the fixture's own base, it is made first:
//
//   class F : private WithoutEnemyTemplate, public SpawnerTest {
//       F() : WithoutEnemyTemplate("Enemy22Boss1"), SpawnerTest(content.path()) {}
//   };
struct WithoutEnemyTemplate {
    explicit WithoutEnemyTemplate(const std::string& kind) : content{{"templates/Enemies/" + kind + ".json"}} {}
    ContentWithout content;
};

}  // namespace ink::test
