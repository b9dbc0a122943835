#include "engine/content/Fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/scene/Object.h"

namespace ink {

void failType(const Data& d, const char* expected, LoadContext& ctx) {
    ctx.fail(std::string("expected ") + expected + ", found " + Data::describe(d.type()));
}

void readValue(const Data& d, bool& out, LoadContext& ctx) {
    if (!d.isBool()) failType(d, "true or false", ctx);
    out = d.asBool();
}

void readValue(const Data& d, int& out, LoadContext& ctx) {
    if (d.isInt()) {
        out = static_cast<int>(d.asInt());
        return;
    }
    // A whole number written with a point ("3.0") is an integer too. The
    // range is checked first: converting a double outside int is undefined.
    if (d.isNumber()) {
        const double v = d.asNumber();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v == std::trunc(v)) {
            out = static_cast<int>(v);
            return;
        }
    }
    failType(d, "an integer", ctx);
}

void readValue(const Data& d, float& out, LoadContext& ctx) {
    if (!d.isNumber()) failType(d, "a number", ctx);
    out = static_cast<float>(d.asNumber());
}

void readValue(const Data& d, double& out, LoadContext& ctx) {
    if (!d.isNumber()) failType(d, "a number", ctx);
    out = d.asNumber();
}

void readValue(const Data& d, std::string& out, LoadContext& ctx) {
    if (!d.isString()) failType(d, "a string", ctx);
    out = d.asString();
}

namespace {
bool numbers(const Data& d, std::size_t min, std::size_t max) {
    if (!d.isArray() || d.size() < min || d.size() > max) return false;
    for (const Data& item : d.items())
        if (!item.isNumber()) return false;
    return true;
}
}  // namespace

void readValue(const Data& d, Vec2& out, LoadContext& ctx) {
    if (!numbers(d, 2, 2)) failType(d, "[x, y]", ctx);
    out = {static_cast<float>(d[0].asNumber()), static_cast<float>(d[1].asNumber())};
}

void readValue(const Data& d, Vec3& out, LoadContext& ctx) {
    if (!numbers(d, 2, 3)) failType(d, "[x, y] or [x, y, z]", ctx);
    out = {static_cast<float>(d[0].asNumber()), static_cast<float>(d[1].asNumber()),
           d.size() > 2 ? static_cast<float>(d[2].asNumber()) : 0.0f};
}

void readValue(const Data& d, Color& out, LoadContext& ctx) {
    if (d.isString()) {
        const std::string& s = d.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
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
        out = {static_cast<float>(d[0].asNumber()), static_cast<float>(d[1].asNumber()),
               static_cast<float>(d[2].asNumber()), d.size() > 3 ? static_cast<float>(d[3].asNumber()) : 1.0f};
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
    ctx.later([target, path = d.asString(), &ctx] { *target = &resolveReference(path, ctx); });
}

}  // namespace ink
