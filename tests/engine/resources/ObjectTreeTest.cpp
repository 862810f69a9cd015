/*
 * Exercises loading trees of game objects from JSON, copying them into a world and saving them
 * back as text. The fixture registers the test components and points Resources at the test assets;
 * a test then loads a tree by path, or hands its JSON straight to ObjectTree::LoadTemplate, and
 * compares fields, references and log lines. Tests of bad input run from tables that pair a JSON
 * text with the log line it must give. Two tests add component types of their own to the registry
 * singleton, one with a custom field converter and one with number ranges.
 */
#include "TestComponents.h"

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace engine {
namespace {

using testing::Marker;
using testing::Multi;
using testing::Probe;

// GoogleTest constructs a new fixture for each test, so each one has its own World and loads its
// templates afresh.
class ObjectTreeTest : public ::testing::Test {
protected:
    ObjectTreeTest() {
        testing::RegisterTestComponents();
        Resources::SetAssetsRoot(HALVANE_TEST_ASSETS_DIR);
    }
    // An empty root drops the setting, so that a later test in the same process does not inherit
    // this folder.
    ~ObjectTreeTest() override { Resources::SetAssetsRoot({}); }

    // The name goes to Find unchanged, so a path such as "Piece1/Marker" reaches a grandchild. A
    // missing object comes back as null, which lets the caller assert on it before using it.
    static GameObject* Child(GameObject& parent, const char* name) {
        Transform* found = parent.transform().Find(name);
        return found != nullptr ? &found->gameObject() : nullptr;
    }

    // Constructed before the fixture's constructor body runs and destroyed after its destructor
    // body, so it is alive for the whole test.
    World world;
};

TEST_F(ObjectTreeTest, LoadsEveryFieldKindAndReference) {
    LogCapture log;
    GameObject* root = Resources::Load("Trees/full");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
    EXPECT_TRUE(root->IsTemplate());
    EXPECT_EQ(root->name, "Track");
    EXPECT_EQ(root->tag, "racetrack");
    EXPECT_EQ(root->transform().LocalPosition(), Vector3(1, 2, 3));
    // Compared by angle with a tolerance: Euler angles pass through sine and cosine on the way to
    // a quaternion, so the floats need not match to the last bit.
    EXPECT_NEAR(Quaternion::Angle(root->transform().LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(root->transform().LocalScale(), Vector3(2, 2, 2));

    GameObject* piece1 = Child(*root, "Piece1");
    GameObject* piece2 = Child(*root, "Piece2");
    GameObject* marker = Child(*root, "Piece1/Marker");
    ASSERT_TRUE(piece1 && piece2 && marker);
    EXPECT_FALSE(piece1->activeSelf());

    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -7);
    // 10.25 and 0.125 are sums of powers of two, which float and double hold exactly, so plain
    // equality works for both.
    EXPECT_EQ(probe->radius, 10.25f);
    EXPECT_EQ(probe->precise, 0.125);
    EXPECT_EQ(probe->label, "start line");
    EXPECT_EQ(probe->v2, Vector2(0.5f, -0.5f));
    EXPECT_EQ(probe->v3, Vector3(1, 2, 3));
    EXPECT_EQ(probe->q, Quaternion(0, 0, 0.70710677f, 0.70710677f));
    EXPECT_EQ(probe->color, Color::FromBytes(255, 128, 0));
    EXPECT_EQ(probe->tint, Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(probe->mode, Probe::Mode::Doomed);
    // References are compared by address: a field must hold a pointer to the very object in this
    // template. The type of the field decides what the path yields, here an object, below a
    // Transform or a component.
    EXPECT_EQ(probe->target, piece2);
    EXPECT_EQ(probe->anchor, &marker->transform());
    EXPECT_EQ(probe->partner, piece1->GetComponent<Probe>());
    ASSERT_NE(probe->multi, nullptr);
    EXPECT_EQ(probe->multi, piece2->GetComponent<Multi>());
    // Multi has Weighted in front of its Component part, and gameObject() is reached through that
    // part. The line holds when the pointer stored in the field was adjusted by the offset between
    // the two.
    EXPECT_EQ(&probe->multi->gameObject(), piece2);
    EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(probe->flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probe->points, (std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 1, 1)}));
    // A null entry keeps its place in the list, so piece2 stays at index 2.
    EXPECT_EQ(probe->exits, (std::vector<GameObject*>{piece1, nullptr, piece2}));
    // A component may be listed in its own field: the second entry is the Probe that holds the
    // list.
    EXPECT_EQ(probe->probes, (std::vector<Probe*>{piece1->GetComponent<Probe>(), probe}));

    // Relative paths go from the object holding the component; a bare path takes the first component
    // that fits the field (the Marker's object carries a Marker first).
    auto* inner = piece1->GetComponent<Probe>();
    // The switch of the component itself, separate from the inactive state of its object checked
    // above.
    EXPECT_FALSE(inner->enabled());
    EXPECT_EQ(inner->target, piece2);
    EXPECT_EQ(inner->partner, marker->GetComponent<Probe>());
    EXPECT_EQ(marker->GetComponent<Marker>()->id, 4);
    // Missing fields keep the defaults of a new component.
    EXPECT_EQ(inner->count, 3);
    EXPECT_EQ(inner->label, "unnamed");
    auto* second = piece2->GetComponent<Probe>();
    EXPECT_EQ(second->mode, Probe::Mode::Free);
    // References run both ways, from the root to Piece2 above and from Piece2 back to the root
    // here. Neither can be resolved before the object at its other end exists, whichever is built
    // first.
    EXPECT_EQ(second->partner, probe);

    // The template is loaded once per world.
    EXPECT_EQ(Resources::Load("Trees/full"), root);
}

TEST_F(ObjectTreeTest, InstantiatedTreeHasFieldsBeforeAwakeAndReferencesIntoTheCopy) {
    GameObject* root = Resources::Load("Trees/full");
    ASSERT_NE(root, nullptr);
    GameObject* copy = Instantiate(*root);
    auto* probe = copy->GetComponent<Probe>();
    // radiusAtAwake is -1 until Awake runs and is not a registered field, so data cannot set it.
    // Finding 10.25 here means the copy had its radius before its Awake ran.
    EXPECT_EQ(probe->radiusAtAwake, 10.25f);
    // A field copied as it stands would still point at the template's Piece2, so the expected
    // address is looked up under the copy.
    EXPECT_EQ(probe->target, &copy->transform().Find("Piece2")->gameObject());
    EXPECT_EQ(probe->multi, copy->transform().Find("Piece2")->gameObject().GetComponent<Multi>());
}

TEST_F(ObjectTreeTest, SaveThenLoadGivesTheSameTree) {
    GameObject* root = Resources::Load("Trees/full");
    ASSERT_NE(root, nullptr);
    // Starts after the first load, so the counts below cover just the saving and the reloading.
    LogCapture log;
    std::string saved = ObjectTree::Save(*root);
    GameObject* reloaded = ObjectTree::LoadTemplate(saved, "saved.json");
    ASSERT_NE(reloaded, nullptr) << saved;
    // Comparing the two texts also covers fields that are not checked one by one below.
    EXPECT_EQ(ObjectTree::Save(*reloaded), saved);
    EXPECT_EQ(log.Count(Log::Level::Error) + log.Count(Log::Level::Warning), 0);

    auto* probe = reloaded->GetComponent<Probe>();
    // Looked up in the reloaded tree, so a reference that still led into the first tree would fail
    // the comparison.
    GameObject* piece2 = &reloaded->transform().Find("Piece2")->gameObject();
    EXPECT_EQ(probe->target, piece2);
    EXPECT_EQ(probe->multi, piece2->GetComponent<Multi>());
    EXPECT_EQ(probe->exits.size(), 3u);
    EXPECT_EQ(probe->exits[1], nullptr);
    EXPECT_EQ(probe->color, Color::FromBytes(255, 128, 0));
    EXPECT_EQ(probe->flags, (std::vector<bool>{true, false}));
    // The saved rotation is in Euler angles, [0, 90, 0] as checked below, so it was converted to
    // angles and back. That calls for a tolerance.
    EXPECT_NEAR(Quaternion::Angle(reloaded->transform().LocalRotation(), root->transform().LocalRotation()), 0.0f,
                1e-3f);
    EXPECT_FALSE(reloaded->transform().Find("Piece1")->gameObject().activeSelf());

    // Defaults are left out; a component that fits first needs no "#Type", one that does not gets it.
    nlohmann::json document = nlohmann::json::parse(saved);
    // The indexes lead to Piece1, then to its child Marker, then to the second component there,
    // since that object carries a Marker before its Probe.
    const nlohmann::json& markerProbe = document["children"][0]["children"][0]["components"][1];
    EXPECT_EQ(markerProbe, nlohmann::json({{"type", "Probe"}}));
    // An absolute path begins with the name of the root itself. The Probe meant is the first
    // component on Piece1 that fits, so the path stands without a type.
    EXPECT_EQ(document["components"][0]["partner"], "/Track/Piece1");
    EXPECT_EQ(document["rotation"], nlohmann::json({0, 90, 0}));
    EXPECT_EQ(document["components"][0]["radius"], 10.25);
}

TEST_F(ObjectTreeTest, SavedReferenceNamesTheTypeWhenAnotherComponentFitsFirst) {
    GameObject* root = GameObject::CreateTemplate("Root");
    GameObject* child = World::Current().CreateObject("Child", &root->transform(), true);
    auto* first = child->AddComponent<Probe>();
    // Both components fit a Probe field, and a bare path takes the first that fits. "/Root/Child"
    // alone would therefore lead to first, not to second.
    auto* second = child->AddComponent<Probe>();
    (void)first;
    auto* holder = root->AddComponent<Probe>();
    holder->partner = second;
    // Created without a parent in Root's tree, so no path inside the tree can name it.
    holder->target = GameObject::Create("Elsewhere");
    LogCapture log;
    nlohmann::json document = nlohmann::json::parse(ObjectTree::Save(*root));
    EXPECT_EQ(document["components"][0]["partner"], "/Root/Child#Probe");
    // Outside the tree: null, with a warning that names the field.
    EXPECT_EQ(document["components"][0]["target"], nullptr);
    EXPECT_EQ(log.Count(Log::Level::Warning, "target"), 1);

    // Of two siblings with one name a path can only reach the first: saving says so.
    World::Current().CreateObject("Twin", &root->transform(), true);
    // The twin made just above comes first among the siblings, so "/Root/Twin" finds that one
    // while target points at this one.
    holder->target = World::Current().CreateObject("Twin", &root->transform(), true);
    log.Clear();
    ObjectTree::Save(*root);
    EXPECT_EQ(log.Count(Log::Level::Warning, "/Root/Twin, a path that does not lead back to it"), 1);
}

// Every kind of bad input: one error line with the file and the JSON pointer, and no object left.
TEST_F(ObjectTreeTest, BadFilesNameFileAndPointerAndLoadNothing) {
    // expected is the log line without the leading "Tracks/canyon.json: ". It owns its text as a
    // std::string, so the check below can join the two with +.
    struct Case {
        const char* text;
        std::string expected;
    };
    // Each of the 40 children adds a list and an object. With the root that makes 1 + 2 * 40 = 81
    // levels, above the limit of 64. The brackets are balanced, so depth is all that is wrong with
    // the text.
    std::string deep = R"({"name":"d")";
    for (int i = 0; i < 40; ++i) {
        deep += R"(,"children":[{"name":"d")";
    }
    for (int i = 0; i < 40; ++i) {
        deep += "}]";
    }
    deep += "}";
    // Pointers count from 0: the first case has two empty children before the bad one, hence
    // /children/2. The large numbers fail at different stages: 3000000000 is above the largest
    // int, 2147483647; 1e300 fits a double but not a float; 1e999 fits neither, so the parser
    // stops before there is a pointer to report. A fault in the root value itself, as in [1], has
    // no pointer either. The entry made from deep borrows its characters, so deep must not change
    // from here on.
    const Case cases[] = {
        {R"({"name":"T","children":[{},{},{"components":[{"type":"Probe","radius":"10"}]}]})",
         R"(/children/2/components/0/radius: expected a number, got "10")"},
        {R"({"components":[{"type":"Nope"}]})", R"(/components/0/type: unknown component type "Nope")"},
        {R"({"components":[{"radius":1}]})", R"(/components/0: missing "type" (the component type name))"},
        {R"({"components":[{"type":"Probe","radiuss":1}]})", "/components/0/radiuss: unknown field of Probe"},
        {R"({"postion":[0,0,0]})", "/postion: unknown key (expected name, tag, layer, active, position, rotation, "
                                   "scale, components or children)"},
        {R"({"components":[{"type":"Probe","count":3.5}]})", "/components/0/count: expected a whole number, got 3.5"},
        {R"({"components":[{"type":"Probe","count":3000000000}]})",
         "/components/0/count: number 3000000000 is out of range"},
        {R"({"components":[{"type":"Probe","radius":1e300}]})",
         "/components/0/radius: number 1e+300 is too large for a float"},
        {R"({"components":[{"type":"Probe","flag":1}]})", "/components/0/flag: expected true or false, got 1"},
        {R"({"components":[{"type":"Probe","v3":[1,"a",3]}]})", R"(/components/0/v3/1: expected a number, got "a")"},
        {R"({"components":[{"type":"Probe","points":[[1,2,3],[1,2]]}]})",
         "/components/0/points/1: expected [x, y, z], got [1,2]"},
        {R"({"components":[{"type":"Probe","color":"#12345"}]})",
         R"(/components/0/color: expected a colour "#rrggbb" or "#rrggbbaa", got "#12345")"},
        {R"({"components":[{"type":"Probe","mode":"Flying"}]})",
         R"(/components/0/mode: expected one of Track, Free, Doomed, got "Flying")"},
        {R"({"components":[{"type":"Probe","mode":3}]})",
         "/components/0/mode: expected one of Track, Free, Doomed, got 3"},
        {R"({"layer":"NoSuchLayer"})", R"(/layer: unknown layer "NoSuchLayer")"},
        {R"({"children":[{"components":[{"type":"Probe","target":"../Missing"}]}]})",
         R"(/children/0/components/0/target: no object at "../Missing" in this tree)"},
        {R"({"name":"T","components":[{"type":"Probe","exits":["/T",".."]}]})",
         R"(/components/0/exits/1: no object at ".." in this tree)"},
        {R"({"name":"T","components":[{"type":"Probe","target":"/Other"}]})",
         R"(/components/0/target: no object at "/Other" in this tree)"},
        {R"({"name":"T","components":[{"type":"Probe","partner":"/T#Marker"}]})",
         R"(/components/0/partner: "/T" has no Marker component)"},
        {R"({"name":"T","components":[{"type":"Marker"},{"type":"Probe","partner":"/T#Marker"}]})",
         "/components/1/partner: a Marker does not fit field partner"},
        {R"({"name":"T","components":[{"type":"Marker"},{"type":"Probe","multi":"."}]})",
         R"(/components/1/multi: "." has no component that fits field multi)"},
        {R"({"name":"T","components":[{"type":"Probe","target":"/T#Probe"}]})",
         R"(/components/0/target: "/T#Probe": a '#' names a component, but this field holds an object)"},
        {R"({"components":[{"type":"Probe","target":5}]})",
         "/components/0/target: expected a path to an object or null, got 5"},
        {R"({"children":{}})", "/children: expected a list, got {}"},
        {R"({"children":[{"components":[{"type":"Marker","id":-1}]}]})",
         "/children/0/components/0/id: must not be negative"},
        {R"([1])", "expected an object, got [1]"},
        {deep.c_str(), "nested deeper than 64 levels"},
        // JSON has no infinity; a literal too large for a double is refused while reading the file.
        {R"({"components":[{"type":"Probe","radius":1e999}]})", "number overflow parsing '1e999'"},
    };
    // Compared again after each case. A bad reference may come to light when objects already
    // exist, and any left behind would raise the count.
    std::size_t before = world.LiveObjectCount();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        // A new capture for each case, so the line of one case is not counted in the next.
        LogCapture log;
        EXPECT_EQ(ObjectTree::LoadTemplate(entry.text, "Tracks/canyon.json"), nullptr);
        // An ASSERT, because the lines below index the first entry. When it fails it leaves the
        // test function, and the remaining cases do not run.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
        // The whole message is compared, so a change of wording in the loader has to be made in
        // this table too.
        EXPECT_EQ(log.Lines()[0].message, "Tracks/canyon.json: " + entry.expected);
        EXPECT_EQ(world.LiveObjectCount(), before);
    }
}

TEST_F(ObjectTreeTest, MalformedJsonNamesFileAndPosition) {
    LogCapture log;
    EXPECT_EQ(ObjectTree::LoadTemplate("{\n  \"name\": tru\n}", "Tracks/canyon.json"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test. The rest of the message comes from the JSON parser and is left open.
    EXPECT_EQ(log.Lines()[0].message.rfind("Tracks/canyon.json: parse error at line ", 0), 0u)
        << log.Lines()[0].message;
}

// A part of the game with its own field type plugs in a converter.
struct Range {
    float low = 0.0f;
    float high = 1.0f;
    // EXPECT_EQ needs this for a single Range and also for std::vector<Range>, whose comparison
    // uses it element by element.
    bool operator==(const Range&) const = default;
};
// Holds the type once alone and once in a list, to cover both forms that RegisterWithList sets up.
struct Ranged : Component {
    Range range;
    std::vector<Range> bands;
};

TEST_F(ObjectTreeTest, RegisteredConvertersReadAndWriteTheirTypes) {
    FieldConverter converter;
    // Returns false with error filled in when the value does not fit. The check comes before the
    // field is touched, so a refused value leaves it as it was.
    converter.read = [](const nlohmann::json& value, void* field, FieldReadError& error) {
        if (!value.is_object() || !value.contains("low") || !value.contains("high")) {
            error = {"", "expected {\"low\": …, \"high\": …}, got " + FieldConverters::Describe(value)};
            return false;
        }
        *static_cast<Range*>(field) = {value["low"].get<float>(), value["high"].get<float>()};
        return true;
    };
    // Must write the same keys that read asks for, or the saved tree further down could not be
    // loaded again.
    converter.write = [](const void* field, nlohmann::json& out) {
        const auto& range = *static_cast<const Range*>(field);
        out = {{"low", range.low}, {"high", range.high}};
    };
    FieldConverters::RegisterWithList<Range>(converter);
    ComponentRegistry::Instance()
        .Register<Ranged>("Ranged")
        .Field("range", &Ranged::range)
        .Field("bands", &Ranged::bands);

    GameObject* root = ObjectTree::LoadTemplate(
        R"({"components":[{"type":"Ranged","range":{"low":2,"high":5},"bands":[{"low":0,"high":1},{"low":1,"high":3}]}]})",
        "ranged.json");
    ASSERT_NE(root, nullptr);
    auto* ranged = root->GetComponent<Ranged>();
    EXPECT_EQ(ranged->range, (Range{2, 5}));
    EXPECT_EQ(ranged->bands, (std::vector<Range>{{0, 1}, {1, 3}}));
    GameObject* reloaded = ObjectTree::LoadTemplate(ObjectTree::Save(*root), "saved.json");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetComponent<Ranged>()->bands, ranged->bands);

    LogCapture log;
    // The second entry is a bare 3. The converter does not know its place in the list, yet the
    // message points to /bands/1: the list reader adds the index.
    EXPECT_EQ(
        ObjectTree::LoadTemplate(R"({"components":[{"type":"Ranged","bands":[{"low":0,"high":1},3]}]})", "ranged.json"),
        nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "ranged.json: /components/0/bands/1: expected {\"low\": …, \"high\": …}, got 3");
}

// Designer numbers with a range of their own, and the default range of every other float.
struct Bounded : Component {
    float length = 1.0f;
    // The third number of its FieldRange, 0.5, keeps values away from 0 on both sides: -0.5 is
    // accepted below and 1e-38 is not.
    float wavelength = 1.0f;
    int copies = 1;
    int mask = 0;
    // The range given for a list applies to each number in it, not to its length.
    std::vector<float> widths;
    Vector3 offset;
};

TEST_F(ObjectTreeTest, NumbersOutsideTheRangeOfTheirFieldAreRefused) {
    ComponentRegistry::Instance()
        .Register<Bounded>("Bounded")
        .Field("length", &Bounded::length, FieldRange{-100, 100})
        .Field("wavelength", &Bounded::wavelength, FieldRange{-100, 100, 0.5})
        .Field("copies", &Bounded::copies, FieldRange{0, 10})
        .Field("mask", &Bounded::mask)
        .Field("widths", &Bounded::widths, FieldRange{0, 50})
        .Field("offset", &Bounded::offset);
    // Both ends of a range belong to it. The fields without a range of their own, position and
    // offset, are tried at the default limits of -100000 and 100000.
    GameObject* edges = ObjectTree::LoadTemplate(
        R"({"position":[100000,-100000,0],"components":[{"type":"Bounded","length":-100,"wavelength":-0.5,
            "copies":10,"mask":-2147483648,"widths":[0,50],"offset":[100000,0,-100000]}]})",
        "edges.json");
    ASSERT_NE(edges, nullptr) << "every number at the edge of its range is accepted";
    // The lowest value an int can hold, far beyond the default limits for floats. It gets through
    // because those do not apply to whole numbers.
    EXPECT_EQ(edges->GetComponent<Bounded>()->mask, -2147483648) << "a whole number without a range is a bit mask";

    struct Case {
        const char* text;
        const char* expected;
    };
    // A number in a list or vector is reported by its index, so offset/1 is the y part. Zero has a
    // message apart from that of other values too close to it. The radius of 1e38 still fits a
    // float, whose largest value is about 3.4e38, so unlike 1e300 in the earlier table it gets as
    // far as the range check.
    const Case cases[] = {
        {R"({"components":[{"type":"Bounded","length":1e30}]})",
         "/components/0/length: 1e+30 is outside the range -100 to 100"},
        {R"({"components":[{"type":"Bounded","length":-100.5}]})",
         "/components/0/length: -100.5 is outside the range -100 to 100"},
        {R"({"components":[{"type":"Bounded","wavelength":1e-38}]})",
         "/components/0/wavelength: 1e-38 is too close to 0 (it divides: at least 0.5 either side)"},
        {R"({"components":[{"type":"Bounded","wavelength":0}]})", "/components/0/wavelength: must not be 0"},
        {R"({"components":[{"type":"Bounded","copies":2147483647}]})",
         "/components/0/copies: 2147483647 is outside the range 0 to 10"},
        {R"({"components":[{"type":"Bounded","widths":[1,2,1e7]}]})",
         "/components/0/widths/2: 10000000 is outside the range 0 to 50"},
        {R"({"components":[{"type":"Bounded","offset":[0,1e7,0]}]})",
         "/components/0/offset/1: 10000000 is outside the range -100000 to 100000"},
        {R"({"components":[{"type":"Probe","radius":1e38}]})",
         "/components/0/radius: 1e+38 is outside the range -100000 to 100000"},
        {R"({"components":[{"type":"Probe","q":[0,0,1e30,1]}]})",
         "/components/0/q/2: 1e+30 is outside the range -100000 to 100000"},
        {R"({"position":[0,1e30,0]})", "/position/1: 1e+30 is outside the range -100000 to 100000"},
        {R"({"rotation":[1e7,0,0]})", "/rotation/0: 10000000 is outside the range -100000 to 100000"},
        {R"({"scale":[1,1,-1e9]})", "/scale/2: -1000000000 is outside the range -100000 to 100000"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        LogCapture log;
        EXPECT_EQ(ObjectTree::LoadTemplate(entry.text, "Tracks/canyon.json"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        // One side must be a std::string, since two character pointers cannot be added.
        EXPECT_EQ(log.Lines()[0].message, std::string("Tracks/canyon.json: ") + entry.expected);
    }
}

} // namespace
} // namespace engine
