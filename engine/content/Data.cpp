#include "engine/content/Data.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/Library.h"

namespace ink {
namespace {
using Json = nlohmann::ordered_json;  // keeps members in file order

Data convert(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean: return Data::boolean(j.get<bool>());
        case Json::value_t::number_integer: return Data::integer(j.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return Data::integer(static_cast<std::int64_t>(j.get<std::uint64_t>()));
        case Json::value_t::number_float: return Data::real(j.get<double>());
        case Json::value_t::string: return Data::string(j.get<std::string>());
        case Json::value_t::array: {
            Data d = Data::array();
            for (const auto& item : j) d.push(convert(item));
            return d;
        }
        case Json::value_t::object: {
            Data d = Data::object();
            for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), convert(it.value()));
            return d;
        }
        default: return {};
    }
}
}  // namespace

bool Data::parseJson(std::string_view text, Data& out, std::string& error) {
    try {
        out = convert(Json::parse(text));
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

Data readJson(const std::string& file) {
    Data d;
    std::string error;
    if (!Data::parseJson(Library::readFile(file), d, error)) throw ContentError(file, "", "", error);
    return d;
}

const Data* Data::find(std::string_view key) const {
    for (const auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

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
