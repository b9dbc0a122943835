// Content files: scenes and templates become objects and configured
// components; faults name the file, the object and the field.
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/Record.h"
#include "engine/content/Template.h"
#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Feeds JSON scenes and template files through the engine's loader and checks either the resulting
// objects or the exact error line. Probe has one member for each kind of field value, and Outline
// holds records nested in records; both are registered, so the JSON can name them by type. Tests
// on the Content fixture load text with loadSceneJson when it must succeed and with loadError when
// it must fail. The templates under Fixture carry a Probe too, so its field names and defaults
// matter to those files as well as to the JSON written here.
enum class Mood { Calm, Angry };

}  // namespace
}  // namespace ink

// Stands at global scope with a qualified name, hence the namespace closed above and opened again
// below. The names follow the enumerators' order: "Angry" is value 1, and the number 2 is refused
// as outside 0 to 1.
INK_ENUM_NAMES(ink::Mood, "Calm", "Angry");

namespace ink {
namespace {

class Probe : public Component {
public:
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label;
    Vec3 offset;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> list;
    // Written in JSON as an object path such as "B/C". The path may name an object further down
    // the file, so it can only be resolved once the objects exist.
    Ref<Object> target;
    // Also written as an object's path, but holds that object's Probe; the load fails if the
    // object has none.
    Ref<Probe> partner;
    // A borrowed pointer: the library returns the same template for the same path, so the
    // component must not delete it.
    Template* spawn = nullptr;
    std::vector<Template*> spawns;
    // Differs from count only in its declared range, so a refusal by range can be told from one by
    // the limits of int.
    int lives = 3;
};
// Each string is both the key looked for in JSON and the name shown in errors, as in
// 'Probe.count'. Renaming one changes the expected messages below.
INK_COMPONENT(Probe) {
    c.field("count", &Probe::count);
    c.field("speed", &Probe::speed);
    c.field("flag", &Probe::flag);
    c.field("label", &Probe::label);
    c.field("offset", &Probe::offset);
    c.field("tint", &Probe::tint);
    c.field("mood", &Probe::mood);
    c.field("list", &Probe::list);
    c.field("target", &Probe::target);
    c.field("partner", &Probe::partner);
    c.field("spawn", &Probe::spawn);
    c.field("spawns", &Probe::spawns);
    // Both ends belong to the range: 9 loads, while 10 and -1 are refused.
    c.field("lives", &Probe::lives).range(0, 9);
}

// Records nested in a component: a point inside a shape, lists of both.
struct Point {
    int x = 0;
    int y = 0;
    // Lets EXPECT_EQ compare points, and through them whole vectors of points.
    bool operator==(const Point&) const = default;
};
// The record is built on the first call and reused. Its title and the order of its field calls
// show up in messages, as in "unknown key 'z' in a point {x, y}".
void readValue(const Data& d, Point& out, LoadContext& ctx) {
    static const auto record = Record<Point>("a point").field("x", &Point::x).field("y", &Point::y);
    record.read(d, out, ctx);
}

// Mixes a plain value, a nested record, a list of records and a reference, so error paths are
// tested at each depth.
struct Shape {
    std::string name;
    Point at;
    std::vector<Point> corners;
    Ref<Object> anchor;
};
// Reads the points in "at" and "corners" as nested records, which is how a fault in one gets the
// longer path 'Outline.shape.at.z'.
void readValue(const Data& d, Shape& out, LoadContext& ctx) {
    static const auto record = Record<Shape>("a shape")
                                   .field("name", &Shape::name)
                                   .field("at", &Shape::at)
                                   .field("corners", &Shape::corners)
                                   .field("anchor", &Shape::anchor);
    record.read(d, out, ctx);
}

// Holds the same record once alone and once in a list, the two ways a component can nest it.
class Outline : public Component {
public:
    Shape shape;
    std::vector<Shape> shapes;
};
INK_COMPONENT(Outline) {
    c.field("shape", &Outline::shape);
    c.field("shapes", &Outline::shapes);
}

class Content : public test::SceneFixture {
protected:
    Content() : test::SceneFixture(std::string(INK_TEST_CONTENT_DIR_SCENE)) {}
};

TEST_F(Content, FieldsOfEveryKindAreRead) {
    loadSceneJson(R"({"objects": [
        {"name": "A", "tag": "Player", "layer": 12, "position": [1, 2, 3], "rotation": [0, 180, 45],
         "components": [{"type": "Probe", "count": 7, "speed": 2, "flag": true, "label": "Привет",
                         "offset": [1, 2], "tint": "#ff800080", "mood": "Angry", "list": [1, 2, 3],
                         "target": "B/C", "partner": "B", "spawn": "Fixture/Crate",
                         "spawns": ["Fixture/Crate", "Fixture/BigCrate"]}]},
        {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C"}]}
    ]})");
    Object* a = scene().find("A");
    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 12);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(a->transform().euler(), Vec3(0, 180, 45));
    Probe* p = a->get<Probe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "Привет");
    // The JSON gives only two numbers, so z stays 0.
    EXPECT_EQ(p->offset, Vec3(1, 2, 0));
    // The colour is written "#ff800080": green is the second pair and alpha the last, both hex 80,
    // which is 128 of 255.
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Angry);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->target.get(), scene().find("B/C"));
    EXPECT_EQ(p->partner.get(), scene().find("B")->get<Probe>());
    ASSERT_NE(p->spawn, nullptr);
    // One resource per path: both references are the same template.
    EXPECT_EQ(p->spawn, p->spawns[0]);
    EXPECT_EQ(p->spawn, engine().library().load<Template>("Fixture/Crate"));
}

TEST_F(Content, FaultsNameFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "Broken: object 'A': field 'components': unknown component 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
         "Broken: object 'A': field 'Probe.cuont': unknown field"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})",
         "Broken: object 'A/B': field 'Probe.count': expected an integer, found a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Ghost"}]}]})",
         "Broken: object 'A': field 'Probe.target': no object at path 'Ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": "B"}]}, {"name": "B"}]})",
         "Broken: object 'A': field 'Probe.partner': object 'B' has no component of the field's type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Sleepy"}]}]})",
         "Broken: object 'A': field 'Probe.mood': 'Sleepy' is not one of its values"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "Broken: object 'A': field 'layer': layers go from 0 to 31"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "Broken: object 'A': field 'colour': unknown key"},
        {R"({"objects": [{"name": "A", "template": "Fixture/Missing"}]})", nullptr},
        {R"({"objects": [{"name": "A", "template": "Fixture/Loop"}]})", nullptr},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "../../etc/passwd"}]}]})", nullptr},
    };
    for (const Case& c : cases) {
        const std::string error = loadError(c.json);
        // A null expectation means only the start of the line is fixed: the fault must still be
        // pinned to object A and one of its fields, but the rest of the wording is free.
        if (c.expected)
            EXPECT_EQ(error, c.expected);
        else
            EXPECT_NE(error.find("Broken: object 'A': field '"), std::string::npos) << error;
    }
    // A failed load leaves the running scene as it was.
    EXPECT_EQ(scene().name(), "");
}

// Several values would turn into plausible ones if merely narrowed: 4294967301 is 2^32 + 5 and
// would become 5 in 32 bits, and 1e39 would overflow a float. 3e12 is whole, so it fails on range,
// while 2.5 fails on type.
TEST_F(Content, NumbersOutsideWhatTheirFieldHoldsAreRefused) {
    struct Case {
        const char* fields;
        const char* expected;  // after "Broken: object 'A': field '"
    } cases[] = {
        {R"("count": 4294967301)",
         "Probe.count': is out of range for an integer (-2147483648 to 2147483647), found 4294967301"},
        {R"("count": 18446744073709551615)",
         "Probe.count': is out of range for an integer (-2147483648 to 2147483647), found 1.84467441e+19"},
        {R"("count": 3e12)",
         "Probe.count': is out of range for an integer (-2147483648 to 2147483647), found 3000000000000"},
        {R"("count": 2.5)", "Probe.count': expected an integer, found a number"},
        {R"("speed": 1e39)", "Probe.speed': must be from -3.40282347e+38 to 3.40282347e+38, found 1e+39"},
        {R"("offset": [1e39, 0])", "Probe.offset': must be from -100000 to 100000, found 1e+39"},
        {R"("offset": [0, -250000])", "Probe.offset': must be from -100000 to 100000, found -250000"},
        {R"("tint": [1, 0, 1e39])", "Probe.tint': must be from -100000 to 100000, found 1e+39"},
        {R"("mood": 2)", "Probe.mood': value number 2 is not one of its values (0 to 1)"},
        {R"("mood": -1)", "Probe.mood': value number -1 is not one of its values (0 to 1)"},
        {R"("lives": 10)", "Probe.lives': must be from 0 to 9, found 10"},
        {R"("lives": -1)", "Probe.lives': must be from 0 to 9, found -1"},
        {R"("list": [1, 2147483648])",
         "Probe.list': is out of range for an integer (-2147483648 to 2147483647), found 2147483648"},
    };
    // Each case holds only the fields; the text around them makes a scene with one object A and
    // one Probe. The streamed fields tell which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(loadError(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Probe", )") + c.fields +
                            "}]}]}"),
                  std::string("Broken: object 'A': field '") + c.expected)
            << c.fields;
    // The edges themselves are taken.
    loadSceneJson(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lives": 9,
        "count": -2147483648, "offset": [100000, -100000]}]}]})");
    const Probe* p = scene().find("A")->get<Probe>();
    EXPECT_EQ(p->lives, 9);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // have type int.
    EXPECT_EQ(p->count, -2147483647 - 1);
    EXPECT_EQ(p->offset, Vec3(100000, -100000, 0));
}

TEST_F(Content, FilesThatSayAKeyTwiceOrNestTooDeepAreRefused) {
    // Faults found while reading the JSON name their place in the tree.
    EXPECT_EQ(loadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1, "count": 2}]}]})"),
              "field 'objects[0].components[0].count': the key appears twice");
    std::string deep, where = "objects[0].components[0].list";
    // The brackets are never closed, so the text is also malformed; the depth error must come
    // first, at the limit, before the reader gets to the end.
    for (int i = 0; i < 10000; ++i) deep += "[";
    // Five levels lead to the list; the 101st bracket is inside its 95th.
    for (int i = 0; i < 95; ++i) where += "[0]";
    // Root, objects, A, components and the Probe make five levels. The first bracket is the list
    // itself at level 6, the second is list[0] at level 7, so the 96th, at level 101, is the list
    // followed by 95 times "[0]".
    EXPECT_EQ(loadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": )" + deep + "}]}]}"),
              "field '" + where + "': nested deeper than 100 levels");
}

TEST_F(Content, AnErrorLineStaysShortWhateverTheFileHolds) {
    const std::string huge(5'000'000, 'x');
    const std::string error =
        loadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": ")" + huge + R"("}]}]})");
    EXPECT_LT(error.size(), 2500u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("Broken: object 'A': field 'Probe.mood': 'xxx", 0), 0u) << error.substr(0, 200);
    EXPECT_NE(error.find("bytes)"), std::string::npos);
    // Cut on a character boundary: the line stays valid UTF-8.
    std::string cyrillic;
    for (int i = 0; i < 1000; ++i) cyrillic += "ж";
    // Each letter takes two bytes and the leading "a" one, so letters start at odd offsets. A cut
    // at 100 would split the letter in bytes 99 and 100; the text therefore ends after 1 + 49 * 2
    // = 99 bytes, and the dots follow.
    const std::string clipped = clipText("a" + cyrillic, 100);
    EXPECT_EQ(clipped.substr(0, 99), "a" + cyrillic.substr(0, 98));
    EXPECT_EQ(clipped.substr(99, 4), "... ");
}

TEST_F(Content, MalformedJsonIsAnErrorNotACrash) {
    const std::string error = loadError(R"({"objects": [ {"name": "A",, } ]})");
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

TEST_F(Content, NestedTemplatesOverrideFieldsAndEditDescendants) {
    Template* big = engine().library().load<Template>("Fixture/BigCrate");
    ASSERT_NE(big, nullptr);
    const Object& root = big->root();
    EXPECT_EQ(root.name(), "BigCrate");
    EXPECT_EQ(root.tag(), "crate");
    EXPECT_EQ(root.get<Probe>()->count, 9);
    ASSERT_NE(root.findChild("Lid"), nullptr);
    EXPECT_EQ(root.findChild("Lid")->transform().localScale(), Vec3(2, 2, 1));
    // The reference inside the base template points into this copy.
    EXPECT_EQ(root.get<Probe>()->target.get(), root.findChild("Lid"));
}

TEST_F(Content, CopiesAreNamedCloneKeepActiveStateAndPointIntoThemselves) {
    Template* crate = engine().library().load<Template>("Fixture/Crate");
    ASSERT_NE(crate, nullptr);
    Object& parent = scene().createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    // The parent stands at x = 10, so a placement read as local would end at (11, 1, 0). The
    // position expected below shows that instantiate takes world coordinates.
    Object& a = scene().instantiate(*crate, Vec3{1, 1, 0}, Vec3{0, 0, 90}, &parent);
    EXPECT_EQ(a.name(), "Crate(Clone)");
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_EQ(a.transform().position(), Vec3(1, 1, 0));
    EXPECT_NEAR(a.transform().rotationZ(), 90, 1e-4);
    // Both references must lead to the copy's own Lid, not to the template's.
    EXPECT_EQ(a.get<Probe>()->target.get(), a.findChild("Lid"));
    EXPECT_EQ(a.get<Probe>()->partner.get(), a.findChild("Lid")->get<Probe>());
    EXPECT_TRUE(a.get<Probe>()->isActiveAndEnabled());

    // A template changed at run time gives its changes to later copies.
    crate->root().get<Probe>()->count = 42;
    crate->root().setActive(false);
    Object& b = scene().instantiate(*crate);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(b.get<Probe>()->count, 42);
    EXPECT_FALSE(b.get<Probe>()->isActiveAndEnabled());
    // The library hands this same template to the next load of its path, so the active flag is put
    // back.
    crate->root().setActive(true);
}

TEST_F(Content, RecordsNestAndListInsideAComponent) {
    loadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Outline",
            "shape": {"name": "box", "at": {"x": 1, "y": 2}, "corners": [{"x": 3}, {"y": 4}], "anchor": "B"},
            "shapes": [{"name": "a"}, {"name": "b", "at": {"y": 5}}]}]},
        {"name": "B"}
    ]})");
    const Outline* o = scene().find("A")->get<Outline>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->shape.name, "box");
    EXPECT_EQ(o->shape.at, (Point{1, 2}));
    // A key left out keeps the member's default.
    EXPECT_EQ(o->shape.corners, (std::vector<Point>{{3, 0}, {0, 4}}));
    EXPECT_EQ(o->shape.anchor.get(), scene().find("B"));
    // Asserted so that the indexing below stays within the list.
    ASSERT_EQ(o->shapes.size(), 2u);
    EXPECT_EQ(o->shapes[0].name, "a");
    EXPECT_EQ(o->shapes[1].at, (Point{0, 5}));
}

// Member names are joined with dots, and list positions are left out: the fault in the second
// shape reads 'Outline.shapes.nmae', with no index.
TEST_F(Content, RecordFaultsNameTheMemberPath) {
    struct Case {
        const char* fields;
        const char* expected;
    } cases[] = {
        {R"("shape": {"at": {"x": 1, "z": 2}})",
         "Broken: object 'A': field 'Outline.shape.at.z': unknown key 'z' in a point {x, y}"},
        {R"("shapes": [{"name": "a"}, {"nmae": "b"}])",
         "Broken: object 'A': field 'Outline.shapes.nmae': unknown key 'nmae' in a shape {name, at, corners, anchor}"},
        {R"("shape": {"corners": [{"x": 1}, {"x": "one"}]})",
         "Broken: object 'A': field 'Outline.shape.corners.x': expected an integer, found a string"},
        {R"("shape": {"at": [1, 2]})",
         "Broken: object 'A': field 'Outline.shape.at': expected a point {x, y}, found a list"},
        {R"("shape": "box")",
         "Broken: object 'A': field 'Outline.shape': expected a shape {name, at, corners, anchor}, found a string"},
        {R"("shape": {"corners": {"x": 1}})",
         "Broken: object 'A': field 'Outline.shape.corners': expected a list, found an object"},
        // A reference resolved once the scene exists still names its member.
        {R"("shape": {"anchor": "Ghost"})",
         "Broken: object 'A': field 'Outline.shape.anchor': no object at path 'Ghost'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Outline", )") +
                            c.fields + "}]}]}"),
                  c.expected);
}

TEST_F(Content, AtTheTopOfAFileTheUnknownKeyIsTheField) {
    Data d;
    std::string error;
    ASSERT_TRUE(Data::parseJson(R"({"x": 1, "w": 2})", d, error));
    // A record with readers and a bare list of keys refuse alike.
    const RecordKeys keys("a point", {"x", "y"});
    // One reader goes through the whole Point record, the other only checks the keys; both must
    // throw the same file, field and message.
    const std::function<void(LoadContext&)> readers[] = {
        [&](LoadContext& ctx) {
            Point p;
            readValue(d, p, ctx);
        },
        [&](LoadContext& ctx) { keys.check(d, ctx); },
    };
    for (const auto& read : readers) {
        // A new context for each reader, so nothing from the first refusal reaches the second. The
        // name given here is the one the error reports as its file.
        LoadContext ctx(engine().library(), "points.json");
        try {
            read(ctx);
            // Reached only if the reader returned without throwing.
            ADD_FAILURE() << "accepted an unknown key";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "points.json");
            EXPECT_EQ(e.field(), "w");
            EXPECT_EQ(std::string(e.what()), "points.json: field 'w': unknown key 'w' in a point {x, y}");
        }
    }
}

}  // namespace
}  // namespace ink
