/*
 * Turns a list of store entries into JSON text and back, and replaces a file on disk in one step.
 * No store is touched here: exportStore is given the entries, and parseExport returns a list for
 * the caller to apply. Parsing has two stages: NoRepeatsBuilder builds the document while noting
 * repeated member names, then parseExport checks the header fields and the entries in file order,
 * stopping at the first fault. Failures come back as an empty result or false, with a message in
 * error unless that pointer is null. The file write knows nothing of JSON and takes its bytes as
 * given.
 */
#include "engine/store/StoreTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace ink {

namespace {

using nlohmann::json;

// The refusal messages in parseExport spell out this name and the version number as plain text, so
// they have to change along with these constants.
constexpr const char* kFormat = "inkblade-save";
constexpr int kVersion = 1;

std::string shortestFloat(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// Builds the document as the plain parser does, and notes the first member
// that an object holds twice. One pass over the text: the parser's own
// callback form re-examines every finished object, which made a large
// import take time with the square of its size.
class NoRepeatsBuilder {
public:
    // Keeps a reference to doc and fills it during the parse, so doc must outlive the builder.
    // With exceptions off, a syntax error ends the parse with false instead of a throw.
    explicit NoRepeatsBuilder(json& doc) : dom_(doc, /*allow_exceptions=*/false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // A set is added only when nesting goes deeper than before; otherwise the one at this
        // depth is cleared and used again. In {"a":{"x":1},"b":{"x":2}} both inner objects use
        // members_[1], and without the clear the second x would count as a repeat.
        if (depth_ == members_.size()) members_.emplace_back();
        members_[depth_++].clear();
        return dom_.start_object(n);
    }
    bool key(json::string_t& name) {
        if (depth_ > 0 && !members_[depth_ - 1].insert(name).second && repeated_.empty()) repeated_ = name;
        return dom_.key(name);
    }
    bool end_object() {
        if (depth_ > 0) --depth_;
        return dom_.end_object();
    }
    // Arrays leave depth_ alone: names belong to objects, and the enclosing object's set must
    // still be there when the array ends.
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& ex) {
        failed_ = true;
        return dom_.parse_error(at, token, ex);
    }

    bool failed() const { return failed_ || dom_.is_errored(); }
    const std::string& repeated() const { return repeated_; }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    // The member names of each open object, by depth; kept for reuse.
    std::vector<std::set<std::string, std::less<>>> members_;
    // The number of objects now open. It can be less than members_.size(), since sets stay behind
    // when their objects close.
    std::size_t depth_ = 0;
    std::string repeated_;
    bool failed_ = false;
};

// Reads errno, so call it before any clean-up: close or unlink could overwrite the cause.
std::string sysError(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

std::string describeValue(const StoredValue& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return shortestFloat(*f);
    // Bytes that are not UTF-8 are replaced in the output, so describing a value does not throw on
    // them as the strict dump in exportStore does.
    return json(std::get<std::string>(value)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> exportStore(const std::vector<StoredEntry>& entries, std::string* error) {
    json values = json::array();
    for (const auto& e : entries) {
        json v;
        if (auto* i = std::get_if<int>(&e.value))
            v = *i;
        else if (auto* f = std::get_if<float>(&e.value))
            v = static_cast<double>(*f);  // every float is exact as a double
        else
            v = std::get<std::string>(e.value);
        // The type travels beside the value because a JSON number does not tell int from float: an
        // entry marked float with the value 2 still comes back as a float.
        values.push_back({{"key", e.key}, {"type", storedTypeName(storedTypeOf(e.value))}, {"value", std::move(v)}});
    }
    json doc = {{"format", kFormat}, {"version", kVersion}, {"values", std::move(values)}};
    try {
        return doc.dump(2) + "\n";
    } catch (const json::exception&) {
        if (error) *error = "a key or value is not UTF-8 text and cannot be exported";
        return std::nullopt;
    }
}

std::optional<std::vector<StoredEntry>> parseExport(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<StoredEntry>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // JSON lets the last of two equal members win; in a save that would
    // drop a value without a word, so a repeated member refuses the file.
    json doc;
    NoRepeatsBuilder builder(doc);
    // The last argument makes the parse strict: text left over after the document is an error too.
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    if (!parsed || builder.failed()) return fail("not JSON");
    if (!builder.repeated().empty())
        return fail("the member " + describeValue(builder.repeated()) + " appears twice in one object");
    if (!doc.is_object()) return fail("not an exported store (the file holds no object)");
    auto format = doc.find("format");
    if (format == doc.end() || *format != kFormat)
        return fail("not an exported store (\"format\" is not \"inkblade-save\")");
    auto version = doc.find("version");
    // The integer test is needed besides the comparison, because the library compares numbers
    // across kinds and 1.0 would equal 1.
    if (version == doc.end() || !version->is_number_integer() || *version != kVersion)
        return fail("export version not supported (this game reads version 1)");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_array()) return fail("\"values\" is missing or not a list");

    std::vector<StoredEntry> out;
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < values->size(); ++i) {
        const json& e = (*values)[i];
        const std::string where = "value " + std::to_string(i + 1);
        if (!e.is_object()) return fail(where + ": not an object");
        auto key = e.find("key");
        auto type = e.find("type");
        auto value = e.find("value");
        if (key == e.end() || !key->is_string()) return fail(where + ": \"key\" is missing or not text");
        const std::string k = key->get<std::string>();
        const std::string at = where + " (\"" + k + "\")";
        // The builder cannot catch this case: two entries with the same key are separate objects,
        // each with a single "key" member.
        if (!seen.insert(k).second) return fail(at + ": the key appears twice");
        if (type == e.end() || !type->is_string()) return fail(at + ": \"type\" is missing or not text");
        if (value == e.end()) return fail(at + ": \"value\" is missing");
        // The three known fields were found above, so a size other than 3 means there are extra
        // ones.
        if (e.size() != 3) return fail(at + ": holds fields other than key, type and value");
        const std::string t = type->get<std::string>();
        if (t == "int") {
            // Refuses 3.0 as well, and whole numbers too large for 64 bits, which the parser
            // delivers as floating point.
            if (!value->is_number_integer()) return fail(at + ": an int value must be a whole number");
            // Read as wide as JSON allows before the range check.
            long long v = value->is_number_unsigned() &&
                                  value->get<unsigned long long>() >
                                      static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                              ? std::numeric_limits<long long>::max()
                              : value->get<long long>();
            // Unsigned values above the long long range were capped, not converted, so they fail
            // here. Converted directly, 18446744073709551615 would become -1 and pass as an int.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return fail(at + ": the int value is out of range");
            out.push_back({k, static_cast<int>(v)});
        } else if (t == "float") {
            if (!value->is_number()) return fail(at + ": a float value must be a number");
            double v = value->get<double>();
            // Checked while still a double, since converting a value beyond the float range is
            // undefined: 1e39 is refused here.
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                return fail(at + ": the float value is out of range");
            out.push_back({k, static_cast<float>(v)});
        } else if (t == "string") {
            if (!value->is_string()) return fail(at + ": a string value must be text");
            out.push_back({k, value->get<std::string>()});
        } else {
            return fail(at + ": unknown type \"" + t + "\" (int, float or string)");
        }
    }
    return out;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The rename below would replace a link or a device node with a plain
    // file: such a target is refused, and nothing it points to is touched.
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. If it fails, as for a file that
    // does not exist yet, the write goes on.
    if (::lstat(file.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return fail(file.string() +
                        " is a link; an export replaces only a plain file (name the file it points to)");
        if (!S_ISREG(st.st_mode))
            return fail(file.string() + " is not a plain file (a folder, a device or a pipe); nothing was written");
    }
    std::filesystem::path folder = file.parent_path();
    // A bare name such as save.json has no parent path, yet a folder is needed for the temporary
    // file and for the final sync.
    if (folder.empty()) folder = ".";
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // mkstemp overwrites the six X characters in place, so tmp then holds the real name.
    std::string tmp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    int fd = mkstemp(tmp.data());
    if (fd < 0) return fail(sysError("cannot create a temporary file in", folder));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop goes on from done. Zero counts as
        // failure, or the loop might never end.
        if (n <= 0) {
            std::string why = sysError("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0) {
        std::string why = sysError("cannot sync", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // mkstemp makes the file private; an export is an ordinary file.
    ::fchmod(fd, 0644);
    // close can still report a failed write, so the old file is not replaced until it has
    // succeeded.
    if (::close(fd) != 0) {
        std::string why = sysError("cannot close", tmp);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        std::string why = sysError("cannot rename the temporary file to", file);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The rename itself is only durable once the folder is synced.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace ink
