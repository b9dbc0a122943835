// Parsed content data: the tree a JSON file becomes, kept in our own light
// type so that headers which describe components need no JSON library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ink {

// Lists and objects nested deeper than this in one file are refused: no
// content needs it, and the readers that walk the tree recurse.
inline constexpr int kMaxJsonDepth = 100;

class Data {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Object };

    Data() = default;
    static Data boolean(bool v) {
        Data d;
        d.type_ = Type::Bool;
        d.int_ = v;
        return d;
    }
    static Data integer(std::int64_t v) {
        Data d;
        d.type_ = Type::Int;
        d.int_ = v;
        return d;
    }
    static Data real(double v) {
        Data d;
        d.type_ = Type::Float;
        d.float_ = v;
        return d;
    }
    static Data string(std::string v) {
        Data d;
        d.type_ = Type::String;
        d.string_ = std::move(v);
        return d;
    }
    static Data array() {
        Data d;
        d.type_ = Type::Array;
        return d;
    }
    static Data object() {
        Data d;
        d.type_ = Type::Object;
        return d;
    }

    // Parses JSON text. On failure returns false and says why in `error`;
    // where the fault sits in the tree ("objects[0].name") goes to `field`
    // when given, else to the front of `error`.
    static bool parseJson(std::string_view text, Data& out, std::string& error, std::string* field = nullptr);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Int || type_ == Type::Float; }
    bool isInt() const { return type_ == Type::Int; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool() const { return int_ != 0; }
    std::int64_t asInt() const { return type_ == Type::Float ? static_cast<std::int64_t>(float_) : int_; }
    double asNumber() const { return type_ == Type::Float ? float_ : static_cast<double>(int_); }
    const std::string& asString() const { return string_; }

    // Arrays.
    std::size_t size() const { return type_ == Type::Object ? members_.size() : items_.size(); }
    const Data& operator[](std::size_t i) const { return items_[i]; }
    const std::vector<Data>& items() const { return items_; }
    void push(Data d) { items_.push_back(std::move(d)); }

    // Objects, in file order.
    const Data* find(std::string_view key) const;
    const std::vector<std::pair<std::string, Data>>& members() const { return members_; }
    void set(std::string key, Data d);
    // Adds a member whose key the object does not hold yet.
    void append(std::string key, Data d) { members_.emplace_back(std::move(key), std::move(d)); }

    // "an integer", "a list"..., for error messages.
    static const char* describe(Type t);

private:
    Type type_ = Type::Null;
    std::int64_t int_ = 0;
    double float_ = 0;
    std::string string_;
    std::vector<Data> items_;
    std::vector<std::pair<std::string, Data>> members_;
};

// Reads and parses a whole content file; a file that cannot be read or is not
// JSON is a ContentError naming the file.
Data readJson(const std::string& file);

}  // namespace ink
