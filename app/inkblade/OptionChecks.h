// Checks for the command line's values: each refuses what it cannot use
// (not a number, NaN, infinite, negative, out of range, empty, a file where
// a folder is asked) with one line, before anything runs.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace inkblade {

// The longest run asked for by --seconds or --frames: a day of game time.
constexpr double kMostRunSeconds = 24 * 3600;
constexpr long kMostRunFrames = 24L * 3600 * 60;

// A number of seconds from 0 (excluded when `zero` is false) to `most`.
inline CLI::Validator secondsUpTo(double most, bool zero = true) {
    return CLI::Validator(
        [most, zero](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || p != end || !std::isfinite(v))
                return "expected a number of seconds, found '" + text + "'";
            if (v < 0 || (!zero && v == 0) || v > most)
                return "expected seconds " + std::string(zero ? "from 0" : "above 0") + " to " +
                       std::to_string(static_cast<long>(most)) + ", found '" + text + "'";
            return {};
        },
        "SECONDS");
}
inline CLI::Validator positiveSeconds(double most) { return secondsUpTo(most, false); }

// A whole number from 0 to 2^64 - 1, written plainly: no sign, no spaces.
inline const CLI::Validator seedNumber(
    [](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || p != end)
            return "expected a whole number from 0 to 18446744073709551615, found '" + text + "'";
        return {};
    },
    "SEED");

// A folder that is there.
inline const CLI::Validator existingFolder(
    [](std::string& text) -> std::string {
        if (text.empty()) return "expected a folder, found an empty name";
        std::error_code ec;
        if (!std::filesystem::exists(text, ec)) return "'" + text + "': no such folder";
        if (!std::filesystem::is_directory(text, ec)) return "'" + text + "' is a file, not a folder";
        return {};
    },
    "DIR");

// A folder that is there or can be made: not empty, not a file.
inline const CLI::Validator usableFolder(
    [](std::string& text) -> std::string {
        if (text.empty()) return "expected a folder, found an empty name";
        std::error_code ec;
        if (std::filesystem::exists(text, ec) && !std::filesystem::is_directory(text, ec))
            return "'" + text + "' is a file, not a folder";
        return {};
    },
    "DIR");

}  // namespace inkblade
