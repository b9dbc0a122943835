// A text label on an interface rectangle, UTF-8 (Latin and Cyrillic).
#pragma once

#include <functional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextLayout.h"

namespace ink {

class Painter;

class Text : public Component {
public:
    // What the label shows. A label with a key gets it from the string table
    // of the player's language (engine/ui/Strings.h) when it is created and
    // whenever the language changes, unless code has written a text of its
    // own into it by then. A scene refuses to load with a key that a
    // shipped table lacks.
    std::string text;
    std::string key;
    Color color{0, 0, 0, 1};
    // Canvas units (the canvas is 1080 tall).
    float fontSize = 40;
    // A line wider than the box breaks between words (inside a word only
    // where the word alone is too wide). A label that shrinks to fit first
    // comes down in size, to no less than kSmallestShrink of it, so that
    // its lines fit whole, and wraps only below that.
    bool shrinkToFit = false;
    enum class Align { Left, Center, Right };
    Align alignment = Align::Center;
    // Seconds of real time in which a number the label is given counts up
    // from zero (the last run of digits in its text), easing out; 0 shows
    // it at once. `text` holds the final number from the start: only the
    // drawing counts, so whoever reads the label reads the real value.
    float countUp = 0;

    // Line breaks ("\n") stack lines this many font heights apart.
    static constexpr float kLineSpacing = 1.2f;

    // Into its box (top-left corner and size, picture pixels), at
    // `canvasScale` pixels per canvas unit.
    void onCreate() override { relabel(); }
    // Looks the key up again; a label without one, or whose text code has
    // written since, keeps its text. Words given by `setWords` are made
    // again, in the language now in use.
    void relabel();
    // Code's own words for the label, made now and again whenever the
    // language changes, until code writes `text` or gives other words:
    // for a caption made of translated words and numbers ("Level: 3").
    void setWords(std::function<std::string()> words);

    void draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const;
    // The lines drawn into a box of this size (picture pixels) and their
    // size in pixels; kept until the text, the box or the size changes.
    const TextLayout& layout(Vec2 boxSize, float canvasScale) const;
    // The game font's measure of a line, in pixels.
    static float measure(std::string_view line, float pixelHeight);
    // What is drawn this frame.
    std::string shown() const;

    void onFrame() override;

private:
    // The text being counted up and the real seconds since it was given.
    std::string counting_;
    float countAge_ = 0;
    // What the key gave last; a text that differs was written by code.
    std::string fromKey_;
    std::function<std::string()> words_;
    std::string fromWords_;
    // The last layout and what it was made for.
    mutable TextLayout layout_;
    mutable std::string laidOut_;
    mutable float laidWidth_ = -1, laidPixels_ = -1;
    mutable bool laidShrink_ = false;
};

}  // namespace ink

INK_ENUM_NAMES(ink::Text::Align, "Left", "Center", "Right");
