/*
 * Splits and reads the text fields of saved records without throwing: anything unreadable comes
 * back as an empty optional, and the caller decides what to put in its place. The number and flag
 * readers share one trimming step, which applies only where blanks are allowed.
 */
#include "game/save/SaveRecord.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace SaveRecord {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// "True;;3;" gives "True" and "3", so positions count only the fields that hold text. The views
// point into `record`, which has to outlive them.
std::vector<std::string_view> fields(std::string_view record, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= record.size()) {
        std::size_t end = record.find(separator, start);
        if (end == std::string_view::npos) end = record.size();
        if (end > start) out.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

const char* flag(bool value) { return value ? "True" : "False"; }

std::optional<bool> readFlag(std::string_view s, Blanks blanks) {
    if (blanks == Blanks::Allowed) s = trim(s);
    // Lowers only the letters A to Z of the field, so `word` has to be given in lower case.
    auto same = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
            if (c != word[i]) return false;
        }
        return true;
    };
    if (same("true")) return true;
    if (same("false")) return false;
    return std::nullopt;
}

std::optional<int> readInt(std::string_view s, Blanks blanks) {
    if (blanks == Blanks::Refused) {
        int v = 0;
        // from_chars takes neither a plus sign nor leading blanks and stops at the first character
        // it can't use; the end test then refuses "3a".
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
        return v;
    }
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Testing after each digit keeps `v` far from overflowing however long the field is. The
        // sign is applied later, so "-2147483648" is refused on this path.
        if (v > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(negative ? -v : v);
}

std::optional<int> readWhole(std::string_view s) {
    if (auto whole = readInt(s, Blanks::Refused)) return whole;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The limit keeps the cast below within int, and "inf" and "nan", which from_chars accepts,
    // are refused. The cast cuts toward zero: "12.7" gives 12.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > 2e9) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace SaveRecord
