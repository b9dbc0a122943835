/*
 * Turns JSON text into a Data tree in two passes: the JSON library parses the text while a
 * callback checks depth and repeated keys, then the finished tree is copied recursively into Data.
 * A fault found in the first pass ends as a false return with a message, which readJson turns into
 * a ContentError. Object members stay in file order and are looked up by a linear scan.
 */
#include "engine/content/Data.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/content/Library.h"

namespace ink {
namespace {
using Json = nlohmann::ordered_json;  // keeps members in file order

// Thrown out of the parser's callback. It is not a json exception, so parseJson can tell it apart
// and use the path it carries.
struct ParseFault {
    std::string field;
    std::string message;
};

// Watches the reader go through a file: it refuses nesting past the limit
// before the tree is built (so that nothing recurses that deep), and two
// equal keys in one object, which the reader itself would merge without a
// word, keeping the last.
class Watch {
public:
    // Returns true for every event it accepts, since false would make the library drop the value
    // silently; a refusal is thrown instead.
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            // frames_ holds the containers already open, so the hundredth level is accepted and
            // the next refused, with where() naming the one about to open.
            if (frames_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
                throw ParseFault{where(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
            frames_.push_back({event == E::array_start, {}, {}, 0});
            break;
        case E::key: {
            Frame& f = frames_.back();
            f.key = parsed.get<std::string>();
            if (!f.keys.insert(f.key).second) throw ParseFault{where(), "the key appears twice"};
            break;
        }
        case E::object_end:
        case E::array_end:
            // The closed container leaves first, so that next() advances the list around it.
            frames_.pop_back();
            next();
            break;
        case E::value: next(); break;
        }
        return true;
    }

private:
    // One open list or object. A list uses index, the number of items finished so far; an object
    // uses keys and the latest key.
    struct Frame {
        bool list;
        std::set<std::string, std::less<>> keys;
        std::string key;
        std::size_t index;
    };
    void next() {
        if (!frames_.empty() && frames_.back().list) ++frames_.back().index;
    }
    // "objects[0].components[2].type"
    std::string where() const {
        std::string s;
        for (const Frame& f : frames_) {
            if (f.list)
                s += "[" + std::to_string(f.index) + "]";
            else if (!f.key.empty())
                s += (s.empty() ? "" : ".") + f.key;
        }
        return s;
    }
    std::vector<Frame> frames_;
};

Data convert(const Json& j) {
    switch (j.type()) {
    case Json::value_t::boolean: return Data::boolean(j.get<bool>());
    case Json::value_t::number_integer: return Data::integer(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        // Above the largest signed integer it stays a number, so that an
        // integer field refuses it as out of range instead of wrapping.
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Data::real(static_cast<double>(u));
        return Data::integer(static_cast<std::int64_t>(u));
    }
    case Json::value_t::number_float: return Data::real(j.get<double>());
    case Json::value_t::string: return Data::string(j.get<std::string>());
    case Json::value_t::array: {
        Data d = Data::array();
        for (const auto& item : j) d.push(convert(item));
        return d;
    }
    case Json::value_t::object: {
        Data d = Data::object();
        // Keys are already known to differ.
        for (auto it = j.begin(); it != j.end(); ++it) d.append(it.key(), convert(it.value()));
        return d;
    }
    default: return {};
    }
}
}  // namespace

// The tree is converted in full before the assignment, so out keeps its old value on failure. A
// syntax fault from the library leaves field untouched, its position being part of the message.
bool Data::parseJson(std::string_view text, Data& out, std::string& error, std::string* field) {
    try {
        out = convert(Json::parse(text, Watch{}));
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    } catch (const ParseFault& f) {
        if (field) {
            *field = f.field;
            error = f.message;
        } else {
            error = (f.field.empty() ? std::string() : "field '" + f.field + "': ") + f.message;
        }
    }
    return false;
}

Data readJson(const std::string& file) {
    Data d;
    std::string error, field;
    if (!Data::parseJson(Library::readFile(file), d, error, &field)) throw ContentError(file, "", field, error);
    return d;
}

const Data* Data::find(std::string_view key) const {
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

// A replaced value keeps its member's place in the order; a new key goes last. Adding can move the
// members, so pointers from find() may not outlast it.
void Data::set(std::string key, Data d) {
    for (auto& [k, v] : members_)
        if (k == key) {
            v = std::move(d);
            return;
        }
    members_.emplace_back(std::move(key), std::move(d));
}

const char* Data::describe(Type t) {
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "true or false";
    case Type::Int: return "an integer";
    case Type::Float: return "a number";
    case Type::String: return "a string";
    case Type::Array: return "a list";
    case Type::Object: return "an object";
    }
    return "?";
}

}  // namespace ink
