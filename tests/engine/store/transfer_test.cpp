/*
 * Checks the JSON form in which a store's entries move from one place to another: entries are
 * exported to text, written to a file in one step, parsed again and handed to replaceAll on a
 * second store. Around that round trip, the tests feed the parser damaged input and make the
 * writer and the exporter fail. Failures come back as a false result with a message, and the tests
 * look for a telling fragment of it, so the rest of the wording may change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/store/SqliteStore.h"
#include "engine/store/StoreTransfer.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

// Compares position by position, so both lists must be in the same order. The index check states
// that the type has to match as well: a float 3.0 and an int 3 are different entries.
bool sameEntries(const std::vector<StoredEntry>& a, const std::vector<StoredEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].value != b[i].value || a[i].value.index() != b[i].value.index()) return false;
    return true;
}

TEST(StoreTransfer, ExportThenImportGivesBackTheSameStore) {
    test::TempDir dir;
    std::vector<StoredEntry> original;
    {
        auto s = SqliteStore::open(dir / "phone");
        s->setString("maps", "True;True;False;");
        s->setInt("coins", 120);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied.
        s->setInt("neg", -2147483647 - 1);
        s->setFloat("armor", 2.5f);
        s->setFloat("tenth", 0.1f);
        // Close below the largest float, about 3.4028e38, so a range check must still let it
        // through.
        s->setFloat("big", 3.4e38f);
        s->setFloat("whole", 3.0f);  // must come back a float, not an int
        s->setString("Equipment", "Katana;null;IceWall;");
        s->setString("quotes", "a \"b\"\n\tc \\ ебать");
        ASSERT_TRUE(s->flush());
        original = s->entries();
    }
    std::string error;
    auto text = exportStore(original, &error);
    ASSERT_TRUE(text) << error;
    auto file = dir / "progress.json";
    ASSERT_TRUE(writeFileAtomically(file, *text, &error)) << error;

    // Parses what is really in the file, not the string in memory, so that the writer is part of
    // the round trip.
    std::ifstream in(file);
    std::string read{std::istreambuf_iterator<char>(in), {}};
    auto parsed = parseExport(read, &error);
    ASSERT_TRUE(parsed) << error;
    auto other = SqliteStore::open(dir / "new device");
    // Absent from the export, so the import has to remove it; merging would leave one entry too
    // many.
    other->setInt("stale", 1);
    ASSERT_TRUE(other->replaceAll(*parsed));
    EXPECT_TRUE(sameEntries(other->entries(), original));
    // Closes the store first: the comparison above covers what it held, the one below what a fresh
    // store reads from disk.
    other.reset();
    EXPECT_TRUE(sameEntries(SqliteStore::open(dir / "new device")->entries(), original));
}

TEST(StoreTransfer, ImportRefusesAnyUnsoundFileWhole) {
    // Leaves the array and the object open; a case that starts with it adds its own closing "]}".
    const std::string head = R"({"format": "inkblade-save", "version": 1, "values": [)";
    // A sound entry placed ahead of a bad one shows that one fault rejects the whole file.
    // Messages count values from 1, so a 7 after this entry is "value 2".
    const std::string ok = R"({"key": "coins", "type": "int", "value": 5})";
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "not JSON"},
        {"{\"format\": \"inkblade-save\"", "not JSON"},
        {"[1, 2]", "no object"},
        {R"({"format": "other", "version": 1, "values": []})", "format"},
        {R"({"format": "inkblade-save", "version": 2, "values": []})", "version"},
        {R"({"format": "inkblade-save", "version": 1})", "\"values\""},
        {head + ok + ", 7]}", "value 2: not an object"},
        {head + ok + R"(, {"type": "int", "value": 1}]})", "\"key\""},
        {head + ok + "," + ok + "]}", "twice"},
        {head + R"({"key": "k", "type": "int", "value": 1.5}]})", "whole number"},
        {head + R"({"key": "k", "type": "int", "value": "3"}]})", "whole number"},
        {head + R"({"key": "k", "type": "int", "value": 2147483648}]})", "out of range"},
        {head + R"({"key": "k", "type": "int", "value": 18446744073709551615}]})", "out of range"},
        {head + R"({"key": "k", "type": "float", "value": 1e300}]})", "out of range"},
        {head + R"({"key": "k", "type": "float", "value": "1"}]})", "number"},
        {head + R"({"key": "k", "type": "string", "value": 1}]})", "text"},
        {head + R"({"key": "k", "type": "bool", "value": true}]})", "unknown type"},
        {head + R"({"key": "k", "type": "int"}]})", "\"value\" is missing"},
        {head + R"({"key": "k", "type": "int", "value": 1, "extra": 0}]})", "other than"},
        // JSON would let the last of two equal members win.
        {head + R"({"key": "k", "type": "int", "value": 1, "value": 2}]})", "member \"value\" appears twice"},
        {head + R"({"key": "a", "key": "b", "type": "int", "value": 1}]})", "member \"key\" appears twice"},
        {head + ok + R"(], "values": []})", "member \"values\" appears twice"},
    };
    // The number cases sit at type limits: 2147483648 is one more than the largest int,
    // 18446744073709551615 is the largest unsigned 64-bit value and would become -1 if narrowed to
    // an int, and 1e300 fits a double but not a float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseExport(c.text, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The declared type decides, not how the number is spelled: a bare 1 under "float" is stored
    // as a float, otherwise std::get<float> would throw.
    auto fine = parseExport(head + ok + R"(, {"key": "v", "type": "float", "value": 1}]})", &error);
    ASSERT_TRUE(fine) << error;
    EXPECT_EQ(std::get<float>((*fine)[1].value), 1.0f);
}

TEST(StoreTransfer, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    auto file = dir / "out.json";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(file, "old", &error)) << error;
    // Replaced, not appended to: the size must be 100000 and not 100003.
    ASSERT_TRUE(writeFileAtomically(file, std::string(100000, 'n'), &error)) << error;
    EXPECT_EQ(std::filesystem::file_size(file), 100000u);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // A temporary file left beside the target would make this 2.
    EXPECT_EQ(files, 1);
    // The writer does not create missing folders, so it fails as early as its temporary file.
    EXPECT_FALSE(writeFileAtomically(dir / "missing/out.json", "x", &error));
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
}

TEST(StoreTransfer, ExportRefusesBytesThatAreNotText) {
    std::string error;
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so this string cannot be put into JSON
    // text.
    EXPECT_FALSE(exportStore({{"k", std::string("\xff\xfe")}}, &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace ink
