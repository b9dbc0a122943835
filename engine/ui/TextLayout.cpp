/*
 * Turns a text into lines for a box, relying on the caller's `measure` for widths. `layoutText`
 * first settles the size, trying smaller ones through `fitsWhole` if asked to shrink, then passes
 * it to `wrapText`. That splits at "\n" and lets `wrapParagraph` fill lines word by word, with
 * `breakWord` for words wider than the box. The helpers append to the caller's vector, so lines
 * come out in reading order.
 */
#include "engine/ui/TextLayout.h"

namespace ink {
namespace {

// Bytes of the UTF-8 letter that starts at `at` (1 for a stray byte).
std::size_t letterLength(std::string_view s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    // The lead byte's high bits give the length: 0xD0 shifted right by 5 is 0x6, so two bytes.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    std::size_t k = 1;
    while (k < n && at + k < s.size() && (static_cast<unsigned char>(s[at + k]) & 0xC0) == 0x80) ++k;
    // At least 1 even for a cut-off sequence, which is what keeps the loop in `breakWord` moving.
    return k;
}

// A word too long for any line, cut into pieces that fit, letter by letter.
void breakWord(std::string_view word, float boxWidth, float px, const MeasureText& measure,
               std::vector<std::string>& out) {
    std::string piece;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t n = letterLength(word, at);
        std::string longer = piece;
        longer.append(word.substr(at, n));
        // The first letter of a piece is taken unmeasured; otherwise a letter wider than the box
        // would push an empty piece.
        if (!piece.empty() && measure(longer, px) > boxWidth) {
            out.push_back(std::move(piece));
            piece.assign(word.substr(at, n));
        } else {
            piece = std::move(longer);
        }
        at += n;
    }
    if (!piece.empty()) out.push_back(std::move(piece));
}

void wrapParagraph(std::string_view para, float boxWidth, float px, const MeasureText& measure,
                   std::vector<std::string>& out) {
    // A paragraph that fits keeps its spaces as written; once wrapped, runs of spaces shrink to
    // one.
    if (measure(para, px) <= boxWidth) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    std::size_t at = 0;
    while (at < para.size()) {
        // With no space left, `find` gives `npos` and `min` turns it into the end of the
        // paragraph.
        const std::size_t end = std::min(para.find(' ', at), para.size());
        const std::string_view word = para.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(longer, px) <= boxWidth) {
            line = std::move(longer);
            continue;
        }
        if (!line.empty()) out.push_back(std::move(line));
        // A moved-from string has no promised content, so it is emptied before reuse.
        line.clear();
        if (measure(word, px) <= boxWidth) {
            line.assign(word);
            continue;
        }
        // The last piece of a broken word starts the next line, so the
        // words after it may join it.
        std::vector<std::string> pieces;
        breakWord(word, boxWidth, px, measure, pieces);
        // Written as `i + 1 < size` because `size() - 1` would wrap around on an empty vector.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) out.push_back(std::move(pieces[i]));
        if (!pieces.empty()) line = std::move(pieces.back());
    }
    if (!line.empty()) out.push_back(std::move(line));
}

bool fitsWhole(std::string_view text, float boxWidth, float px, const MeasureText& measure) {
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        if (measure(text.substr(start, end == std::string_view::npos ? end : end - start), px) > boxWidth) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, float boxWidth, float pixelHeight,
                                  const MeasureText& measure) {
    std::vector<std::string> lines;
    // An empty text gives one empty line, and a closing "\n" adds an empty line at the end.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view para = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (para.empty())
            lines.emplace_back();
        else
            wrapParagraph(para, boxWidth, pixelHeight, measure, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TextLayout layoutText(std::string_view text, float boxWidth, float pixelHeight, bool shrink,
                      const MeasureText& measure) {
    TextLayout layout;
    layout.pixelHeight = pixelHeight;
    if (shrink && !fitsWhole(text, boxWidth, pixelHeight, measure)) {
        // Down in twentieths of the size: small enough steps that the text
        // does not look smaller than it had to be.
        constexpr int kSteps = 6;
        // Stands if no step below fits; the wrapping then breaks lines at this floor.
        layout.pixelHeight = pixelHeight * kSmallestShrink;
        for (int k = 1; k <= kSteps; ++k) {
            // From 40 pixels the steps are 38, 36, 34, 32, 30 and 28; going downwards, the first
            // that fits is the largest.
            const float px = pixelHeight * (1 - (1 - kSmallestShrink) * static_cast<float>(k) / kSteps);
            if (fitsWhole(text, boxWidth, px, measure)) {
                layout.pixelHeight = px;
                break;
            }
        }
    }
    layout.lines = wrapText(text, boxWidth, layout.pixelHeight, measure);
    return layout;
}

}  // namespace ink
