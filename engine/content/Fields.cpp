/*
 * Converts Data values into bool, number, string, vector, colour and object reference fields,
 * refusing what does not fit. The readers check the type and, where it matters, the range before
 * they write; a refusal goes through ctx.fail, which they rely on not to return. Numbers pass
 * through readNumber, which lets only finite ones on, except integers read into an int. Object
 * references are not written at once: a callback handed to ctx.later looks up their path.
 */
#include "engine/content/Fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/scene/Object.h"

namespace ink {

// Declared [[noreturn]], so ctx.fail must not return. The readers have no return of their own
// after a failure and would otherwise go on with a value of the wrong type.
void failType(const Data& d, const char* expected, LoadContext& ctx) {
    ctx.fail(std::string("expected ") + expected + ", found " + Data::describe(d.type()));
}

void readValue(const Data& d, bool& out, LoadContext& ctx) {
    if (!d.isBool()) failType(d, "true or false", ctx);
    out = d.asBool();
}

std::string describeNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The buffer holds both forms: below 1e15 a whole number has at most 15 digits and a sign.
    char buf[32];
    // Whole numbers in full: 4294967301 must not read as 4.2949673e+09.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

double readNumber(const Data& d, LoadContext& ctx) {
    if (!d.isNumber()) failType(d, "a number", ctx);
    const double v = d.asNumber();
    if (!std::isfinite(v)) ctx.fail("expected a finite number, found " + describeNumber(v));
    return v;
}

// NaN passes both comparisons, so callers take a value from content through readNumber first.
void requireWithin(double v, double lo, double hi, LoadContext& ctx) {
    if (v < lo || v > hi)
        ctx.fail("must be from " + describeNumber(lo) + " to " + describeNumber(hi) + ", found " + describeNumber(v));
}

void readValue(const Data& d, int& out, LoadContext& ctx) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (d.isInt()) {
        // Checked before the cast: 4294967301 must not arrive as 5.
        if (d.asInt() < lo || d.asInt() > hi)
            ctx.fail("is out of range for an integer (" + std::to_string(lo) + " to " + std::to_string(hi) +
                     "), found " + std::to_string(d.asInt()));
        out = static_cast<int>(d.asInt());
        return;
    }
    if (!d.isNumber()) failType(d, "an integer", ctx);
    // Whole numbers written with a fraction are taken: 3.0 gives 3, while 3.5 is refused. A JSON
    // integer above the signed 64-bit range also arrives here, as a double, and fails the range
    // check.
    const double v = readNumber(d, ctx);
    if (v != std::floor(v)) failType(d, "an integer", ctx);
    // A double outside int's range has no defined conversion.
    if (v < lo || v > hi)
        ctx.fail("is out of range for an integer (" + std::to_string(lo) + " to " + std::to_string(hi) + "), found " +
                 describeNumber(v));
    out = static_cast<int>(v);
}

void readValue(const Data& d, float& out, LoadContext& ctx) {
    const double v = readNumber(d, ctx);
    // Beyond float's range the value would arrive as infinity.
    const double hi = std::numeric_limits<float>::max();
    if (v < -hi || v > hi) requireWithin(v, -hi, hi, ctx);
    out = static_cast<float>(v);
}

void readValue(const Data& d, double& out, LoadContext& ctx) { out = readNumber(d, ctx); }

void readValue(const Data& d, std::string& out, LoadContext& ctx) {
    if (!d.isString()) failType(d, "a string", ctx);
    out = d.asString();
}

void requireRange(const Data& d, double lo, double hi, LoadContext& ctx) {
    if (d.isNumber()) {
        requireWithin(readNumber(d, ctx), lo, hi, ctx);
    } else if (d.isArray()) {
        for (const Data& item : d.items()) requireRange(item, lo, hi, ctx);
    }
}

namespace {
// Checks the length before any item is read by index, since Data's operator[] has no bounds check.
bool numbers(const Data& d, std::size_t min, std::size_t max) {
    if (!d.isArray() || d.size() < min || d.size() > max) return false;
    for (const Data& item : d.items())
        if (!item.isNumber()) return false;
    return true;
}

// A coordinate: finite and inside the world.
float coordinate(const Data& d, LoadContext& ctx) {
    const double v = readNumber(d, ctx);
    requireWithin(v, -kWorldLimit, kWorldLimit, ctx);
    return static_cast<float>(v);
}
}  // namespace

void readValue(const Data& d, Vec2& out, LoadContext& ctx) {
    if (!numbers(d, 2, 2)) failType(d, "[x, y]", ctx);
    out = {coordinate(d[0], ctx), coordinate(d[1], ctx)};
}

void readValue(const Data& d, Vec3& out, LoadContext& ctx) {
    if (!numbers(d, 2, 3)) failType(d, "[x, y] or [x, y, z]", ctx);
    out = {coordinate(d[0], ctx), coordinate(d[1], ctx), d.size() > 2 ? coordinate(d[2], ctx) : 0.0f};
}

void readValue(const Data& d, Color& out, LoadContext& ctx) {
    if (d.isString()) {
        const std::string& s = d.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            // Eight hex digits fit, as unsigned long has at least 32 bits. With alpha the low byte
            // is split off: "#ff800080" gives rgb 0xff8000 and alpha 0x80, so red 1, green 0.502,
            // blue 0 and alpha 0.502.
            const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                const bool alpha = s.size() == 9;
                const unsigned long rgb = alpha ? v >> 8 : v;
                out = {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f,
                       alpha ? (v & 255) / 255.0f : 1.0f};
                return;
            }
        }
    } else if (numbers(d, 3, 4)) {
        out = {coordinate(d[0], ctx), coordinate(d[1], ctx), coordinate(d[2], ctx),
               d.size() > 3 ? coordinate(d[3], ctx) : 1.0f};
        return;
    }
    failType(d, "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] from 0 to 1", ctx);
}

Object& resolveReference(const std::string& path, LoadContext& ctx) {
    Object* o = ctx.resolve(path);
    if (!o) ctx.fail("no object at path '" + path + "'");
    return *o;
}

void readValue(const Data& d, Ref<Object>& out, LoadContext& ctx) {
    if (d.isNull()) {
        out = {};
        return;
    }
    if (!d.isString()) failType(d, "an object path", ctx);
    Ref<Object>* target = &out;
    // The callback writes through the address of out and uses ctx by reference, so both must stay
    // in place until it runs. A list of references is resized before its items are read, which
    // keeps these addresses steady; growing it afterwards could break them.
    ctx.later([target, path = d.asString(), &ctx] { *target = &resolveReference(path, ctx); });
}

}  // namespace ink
