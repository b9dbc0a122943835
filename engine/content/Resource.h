// Resources: content loaded by path (templates, texts, clips, sounds, item
// assets...), loaded once per run and shared, so two references to the same
// path are the same resource.
#pragma once

#include <string>

namespace ink {

class Resource {
public:
    virtual ~Resource() = default;
    // Path under its kind's folder, without extension: "Enemies/Enemy1".
    const std::string& path() const { return path_; }
    // Last part of the path: "Enemy1".
    const std::string& resourceName() const { return name_; }

private:
    friend class Library;
    std::string path_;
    std::string name_;
};

// A plain text resource ("GameData").
class TextAsset : public Resource {
public:
    std::string text;
};

}  // namespace ink
