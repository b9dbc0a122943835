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
    explicit ContentWithout(std::initializer_list<const char*> files) {
        std::filesystem::copy(INK_CONTENT_DIR, root(), std::filesystem::copy_options::recursive);
        for (const char* f : files) std::filesystem::remove(root() / f);
    }
    std::string path() const { return root().string(); }

private:
    std::filesystem::path root() const { return dir_ / "content"; }
    TempDir dir_;
};

}  // namespace ink::test
