#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/content/ContentFile.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

namespace {

enum class Mood { Calm = 0, Scared = 1 };

// Not registered, since it appears only inside a Probe: the loader reaches it through Fields, and
// errors call it "this object" instead of giving a class name.
struct Span {
    float from = 0, to = 0;
    template <class V>
    void Fields(V& v) {
        v("from", from);
        v("to", to);
    }
};

// Loaded by path and shared through a shared_ptr. A key missing from the file is no error:
// Second.json below has no Value and still loads.
class Note : public Asset {
public:
    std::string Id;
    int Value = 0;
    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Value", Value);
    }
};

// Holds one field for the kinds of value the loader is tested on: numbers, text, an enum, lists,
// nested objects, and links to objects, components and assets.
class Probe : public Behaviour {
public:
    int _Count = 0;
    float _Speed = 1;
    bool _On = false;
    std::string _Label;
    Mood _Mood = Mood::Calm;
    Vec3 _Offset{0, 0, 0};
    std::vector<std::string> _Names;
    std::vector<Span> _Spans;
    // Filled from {"ref": path}, where the path starts at a root of the same file; "B/C" is the
    // child C of B.
    Ref<GameObject> _Target;
    // The path names an object, and the loader picks the Probe on it; an object without one is an
    // error.
    Ref<Probe> _Other;
    std::shared_ptr<Note> _Note;
    template <class V>
    void Fields(V& v) {
        // These strings are the JSON keys, so renaming one breaks content files. They also feed
        // the suggestions: "_Cuont" is answered with "_Count".
        v("_Count", _Count);
        v("_Speed", _Speed);
        v("_On", _On);
        v("_Label", _Label);
        v("_Mood", _Mood);
        v("_Offset", _Offset);
        v("_Names", _Names);
        v("_Spans", _Spans);
        v("_Target", _Target);
        v("_Other", _Other);
        v("_Note", _Note);
    }
    // Left out of Fields, so content can't set it and it counts real Awake calls.
    int awakeCalls = 0;
    void Awake() override { ++awakeCalls; }
};

// A class that names a field like the loader's own key.
class Clashing : public Behaviour {
public:
    std::string type;
    template <class V>
    void Fields(V& v) {
        // The load fails even though the file holds just the loader's own "type" key: declaring
        // the field is enough.
        v("type", type);
    }
};


}  // namespace

// The order here is the order of the names in the error "expected one of Calm, Scared".
CABIN_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Scared, "Scared"});
CABIN_REGISTER_COMPONENT_AS(Probe, "TestProbe");
CABIN_REGISTER_ASSET_AS(Note, "TestNote");
CABIN_REGISTER_COMPONENT_AS(Clashing, "TestClashing");

class ContentTest : public ::testing::Test {
protected:
    Runtime& Device() {
        // Built on first use and kept, so a test can write its files first, and repeated calls in
        // a loop share one log and one error count.
        if (!rt) rt = std::make_unique<Runtime>(RuntimeOptions{.name = "t", .contentRoot = content.root(), .echoLog = false});
        return *rt;
    }
    // Declared before rt, so it is built first and destroyed last: the runtime goes away while its
    // content folder object still exists.
    TempContent content;
    std::unique_ptr<Runtime> rt;
};

TEST_F(ContentTest, ASceneLoadsWithItsFieldsAndReferences) {
    // A refers to B and B/C before the file describes them, so references can be settled only once
    // those objects exist.
    content.Write("Scenes/Good.json", R"({"objects": [
      {"name": "A", "tag": "Player", "layer": 9, "position": [1, 2, 3],
       "components": [{"type": "TestProbe", "_Count": 3, "_Speed": 2.5, "_On": true, "_Label": "hi",
                       "_Mood": "Scared", "_Offset": [0, 1, 0], "_Names": ["x", "y"],
                       "_Spans": [{"from": 1, "to": 2}], "_Target": {"ref": "B/C"}, "_Other": {"ref": "B"}}]},
      {"name": "B", "active": false, "components": [{"type": "TestProbe", "enabled": false}],
       "children": [{"name": "C"}]}
    ]})");
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    Scene* scene = dev.GetSceneManager().LoadScene("Good");
    ASSERT_NE(scene, nullptr);
    GameObject* a = scene->Find("A");
    auto* p = a->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->_Count, 3);
    EXPECT_FLOAT_EQ(p->_Speed, 2.5f);
    EXPECT_TRUE(p->_On);
    EXPECT_EQ(p->_Label, "hi");
    EXPECT_EQ(p->_Mood, Mood::Scared);
    EXPECT_EQ(p->_Names, (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(p->_Spans.size(), 1u);
    EXPECT_FLOAT_EQ(p->_Spans[0].to, 2);
    EXPECT_EQ(p->_Target.get(), scene->Find("B/C"));
    // B is inactive, and Find must return it all the same.
    EXPECT_EQ(p->_Other.get(), scene->Find("B")->GetComponent<Probe>());
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->_Other->awakeCalls, 0);  // inactive objects sleep until activated
    EXPECT_FALSE(p->_Other->enabled());
}

TEST_F(ContentTest, ABrokenFileNamesFilePlaceAndPathAndLoadsNothing) {
    struct Case {
        const char* name;
        const char* body;
        const char* at;     // where the error points: the first occurrence of this in the body
        // Texts are compared whole, so a suggestion counts too: '_Cuont' gets one and '_Zebra'
        // none. 1e300 fits a double and fails at the float field with a path, while 1e400 already
        // fails in the JSON reader, without one.
        const char* error;  // after "<file>:<line>:<column>: "
    } cases[] = {
        {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "TestPorbe"}]}]})", R"("type")",
         "/objects/0/components/0/type: unknown component type 'TestPorbe', expected a registered type (did you mean 'TestProbe'?)"},
        {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Cuont": 1}]}]})", R"("_Cuont")",
         "/objects/0/components/0/_Cuont: unknown field '_Cuont', expected a field of TestProbe (did you mean '_Count'?)"},
        {"FarField", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Zebra": 1}]}]})", R"("_Zebra")",
         "/objects/0/components/0/_Zebra: unknown field '_Zebra', expected a field of TestProbe"},
        {"WrongType", "{\"objects\": [\n {\"name\": \"A\",\n  \"children\": [{\"name\": \"B\", \"components\": [{\"type\": \"TestProbe\", \"_Count\": \"three\"}]}]}]}",
         R"("_Count")", "/objects/0/children/0/components/0/_Count: found \"three\", expected an integer"},
        {"Dangling", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Target": {"ref": "A/Missing"}}]}]})", R"("_Target")",
         "/objects/0/components/0/_Target: dangling reference 'A/Missing', expected the path of an object in this file"},
        {"WrongComponent", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Other": {"ref": "B"}}]}, {"name": "B"}]})",
         R"("_Other")", "/objects/0/components/0/_Other: 'B' has no TestProbe, expected an object with one"},
        {"BadEnum", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Mood": "Happy"}]}]})", R"("_Mood")",
         "/objects/0/components/0/_Mood: found \"Happy\", expected one of Calm, Scared"},
        // A number for an enum is one of its values or an error, never a value past its end.
        {"EnumNumber", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Mood": 77}]}]})", R"("_Mood")",
         "/objects/0/components/0/_Mood: found 77, expected one of Calm, Scared"},
        {"FloatRange", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Speed": 1e300}]}]})", R"("_Speed")",
         "/objects/0/components/0/_Speed: found 1e+300, expected a number that fits a float"},
        {"ReservedName", R"({"objects": [{"name": "A", "components": [{"type": "TestClashing"}]}]})", R"("type")",
         "/objects/0/components/0/type: the class declares a field named 'type', which is the loader's own key"},
        {"NestedField", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Spans": [{"from": 1, "too": 2}]}]}]})",
         R"("too")", "/objects/0/components/0/_Spans/0/too: unknown field 'too', expected a field of this object (did you mean 'to'?)"},
        {"MissingAsset", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Note": {"asset": "Data/Nope"}}]}]})",
         R"("_Note")", "/objects/0/components/0/_Note: missing asset 'Data/Nope', expected a file of the content folder"},
        // Too large for a double: the JSON reader's range error, with its place.
        {"Overflow", "{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"TestProbe\", \"_Speed\": 1e400}]}]}", "1e400",
         "bad JSON: number 1e400 is out of range, expected a number that fits a double"},
        {"MissingComma", "{\"objects\": [\n  {\"name\": \"A\"\n   \"tag\": \"Player\"}]}", R"("tag")",
         "bad JSON: unexpected string literal, expected ',' or '}'"},
        {"Truncated", "{\"objects\": [\n  {\"name\": \"A\"}", nullptr, "bad JSON: unexpected end of input, expected ',' or ']'"},
    };
    for (const auto& c : cases) {
        const std::string body = c.body;
        const auto file = content.Write(std::string("Scenes/") + c.name + ".json", body);
        Runtime& dev = Device();
        Runtime::Scope scope(dev);
        // The device is shared by all cases, so entries of earlier ones would break the check for
        // exactly one.
        dev.GetLog().Clear();
        EXPECT_EQ(dev.GetSceneManager().LoadScene(c.name), nullptr) << c.name;
        EXPECT_EQ(dev.GetSceneManager().GetSceneByName(c.name), nullptr) << c.name;
        ASSERT_EQ(dev.GetLog().Entries().size(), 1u) << c.name;
        // Lines and columns count from 1. A null `at` means the end of the text: for Truncated,
        // the second line has 15 characters, which gives 2:16.
        const LineColumn at = LineColumnAt(body, c.at ? body.find(c.at) : body.size());
        EXPECT_EQ(dev.GetLog().Entries()[0].text,
                  file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + c.error)
            << c.name;
    }
}

// Where nesting first goes past `depth` levels, as "line:column" (these bodies are one line and
// have no brackets inside strings).
static std::string PastDepth(const std::string& body, int depth) {
    int level = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '[' || body[i] == '{') {
            // `i` counts from 0 and columns from 1: for "[[" and depth 1 the second bracket gives
            // "1:2".
            if (++level > depth) return "1:" + std::to_string(i + 1);
        } else if (body[i] == ']' || body[i] == '}') {
            --level;
        }
    }
    return "none";
}

TEST_F(ContentTest, FilesPastTheLimitsGiveOneErrorInsteadOfExhaustingTheMachine) {
    std::string nested = "{\"name\": \"A\"";
    // A child adds two levels, its list and its object, on top of three for the root object. The
    // 31st child's brace is therefore level 65, the first past the limit.
    for (int i = 0; i < 10000; ++i) nested += ", \"children\": [{\"name\": \"A\"";
    for (int i = 0; i < 10000; ++i) nested += "}]";
    nested = "{\"objects\": [" + nested + "}]}";
    // Five levels are open before the list value, so its 60th bracket is level 65. The depth error
    // must come before any complaint that a list isn't a string.
    const std::string deepList = R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Names": )" +
                                 std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    const std::string tooDeep = ": nesting deeper than 64 levels, expected at most 64 (the content depth limit)";
    struct Case {
        const char* name;
        std::string body;
        // About 290,000 and 200,000 bytes stay below 1 << 20, so the first two cases meet the
        // depth limit and not the size limit.
        size_t maxBytes;
        std::string error;  // after "<file>:"
    } cases[] = {
        {"Nested", nested, 1u << 20, PastDepth(nested, 64) + tooDeep},
        {"DeepList", deepList, 1u << 20, PastDepth(deepList, 64) + tooDeep},
        {"Large", "{\"objects\": [" + std::string(3000, ' ') + "]}", 2048,
         "1:1: file of 3015 bytes, expected at most 2048 (the content file size limit)"},
    };
    for (const auto& c : cases) {
        // Limits are given at construction, so a case needs its own runtime; its log also starts
        // empty.
        Runtime dev({.name = "t", .contentRoot = content.root(), .echoLog = false,
                     .contentLimits = {.maxFileBytes = c.maxBytes, .maxDepth = 64}});
        const auto file = content.Write(std::string("Scenes/") + c.name + ".json", c.body);
        Runtime::Scope scope(dev);
        EXPECT_EQ(dev.GetSceneManager().LoadScene(c.name), nullptr) << c.name;
        ASSERT_EQ(dev.GetLog().Entries().size(), 1u) << c.name;
        EXPECT_EQ(dev.GetLog().Entries()[0].text, file.string() + ":" + c.error) << c.name;
    }
}

TEST_F(ContentTest, ALinkOutOfTheContentFolderIsRefused) {
    TempContent outside;
    // The target is a valid TestNote, so its location is the one reason to refuse it.
    const auto secret = outside.Write("Note.json", R"({"type": "TestNote", "Id": "outside"})");
    content.Write("Data/Note/Inside.json", R"({"type": "TestNote", "Id": "inside"})");
    std::filesystem::create_directories(content.root() / "Data/Linked");
    std::filesystem::create_symlink(secret, content.root() / "Data/Linked/Note.json");
    std::filesystem::create_directory_symlink(outside.root(), content.root() / "Data/Away");
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    EXPECT_NE(dev.GetResources().Load<Note>("Data/Note/Inside"), nullptr);
    EXPECT_EQ(dev.GetResources().Load<Note>("Data/Linked/Note"), nullptr);
    EXPECT_EQ(dev.GetResources().Load<Note>("Data/Away/Note"), nullptr);
    EXPECT_FALSE(dev.GetResources().Exists("Data/Away/Note"));
    EXPECT_TRUE(dev.GetLog().Contains(LogLevel::Error, (content.root() / "Data/Linked/Note.json").string() +
                                                           ":1:1: a link to outside the content folder, expected a file inside it"));
    // One error for each of the two refused loads; Exists answers false without adding to the
    // count.
    EXPECT_EQ(dev.GetResources().ContentErrors(), 2);
}

TEST_F(ContentTest, ASceneLinkedFromOutsideTheContentFolderIsRefused) {
    TempContent outside;
    const auto secret = outside.Write("Secret.json", R"({"objects": [{"name": "FromOutside"}]})");
    std::filesystem::create_directories(content.root() / "Scenes");
    std::filesystem::create_symlink(secret, content.root() / "Scenes/Linked.json");
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    EXPECT_EQ(dev.GetSceneManager().LoadScene("Linked"), nullptr);
    EXPECT_TRUE(dev.GetLog().Contains(LogLevel::Error, (content.root() / "Scenes/Linked.json").string() +
                                                           ":1:1: a link to outside the content folder, expected a file inside it"));
}

// Each load error a running device meets is counted, so a tool can end the run as failed.
TEST_F(ContentTest, EveryLoadErrorOfARunningDeviceIsCounted) {
    content.Write("Scenes/Cut.json", R"({"objects": [{"name": "A")");
    content.Write("Prefabs/Bad.json", R"({"name": "P", "components": [{"type": "TestProbe", "_Count": "many"}]})");
    content.Write("Prefabs/Good.json", R"({"name": "P"})");
    struct Case {
        const char* name;
        std::function<void(Runtime&)> load;
    } cases[] = {
        {"truncated scene", [](Runtime& dev) { dev.GetSceneManager().LoadScene("Cut"); }},
        {"scene not in the list", [](Runtime& dev) { dev.GetSceneManager().LoadScene("Nowhere"); }},
        {"missing prefab", [](Runtime& dev) { dev.GetResources().Instantiate("Prefabs/Nope"); }},
        {"bad value in a prefab", [](Runtime& dev) { dev.GetResources().Instantiate("Prefabs/Bad"); }},
    };
    for (const auto& c : cases) {
        // A new runtime starts its error count at zero; the good prefab shows that a successful
        // load leaves it there.
        Runtime dev({.name = "t", .contentRoot = content.root(), .echoLog = false});
        Runtime::Scope scope(dev);
        EXPECT_NE(dev.GetResources().Instantiate("Prefabs/Good"), nullptr) << c.name;
        EXPECT_EQ(dev.GetResources().ContentErrors(), 0) << c.name;
        c.load(dev);
        EXPECT_EQ(dev.GetResources().ContentErrors(), 1) << c.name;
        EXPECT_EQ(std::count_if(dev.GetLog().Entries().begin(), dev.GetLog().Entries().end(),
                                [](const LogEntry& e) { return e.level == LogLevel::Error; }),
                  1)
            << c.name;
    }
}

TEST_F(ContentTest, RecordsAndPrefabsComeFromTheCache) {
    content.Write("Data/Note/First.json", R"({"type": "TestNote", "Id": "first", "Value": 7})");
    content.Write("Data/Note/Second.json", R"({"type": "TestNote", "Id": "second"})");
    content.Write("Data/Note/Broken.json", R"({"type": "TestNote", "Id": 3})");
    content.Write("Prefabs/Thing.json", R"({"name": "Thing", "components": [{"type": "TestProbe", "_Target": {"ref": "Thing/Part"}}],
                                             "children": [{"name": "Part"}]})");
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    auto first = dev.GetResources().Load<Note>("Data/Note/First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 7);
    auto all = dev.GetResources().LoadAll<Note>("Data/Note");
    ASSERT_EQ(all.size(), 2u);  // the broken one is left out, with an error
    // Pointers are compared: LoadAll must return the very record that Load cached.
    EXPECT_EQ(all[0], first);
    // Column 22 is the opening quote of the "Id" key, not the value 3.
    EXPECT_TRUE(dev.GetLog().Contains(LogLevel::Error, content.root().string() + "/Data/Note/Broken.json:1:22: /Id: found 3, expected a string"));
    EXPECT_EQ(dev.GetResources().Load<Note>("Data/Note/Missing"), nullptr);
    // A path that climbs out of the content folder gives null, like a missing one.
    EXPECT_EQ(dev.GetResources().Load<Note>("../outside"), nullptr);

    GameObject* one = dev.GetResources().Instantiate("Prefabs/Thing");
    GameObject* two = dev.GetResources().Instantiate("Prefabs/Thing");
    ASSERT_TRUE(one && two);
    // Both instances are called Thing, so "Thing/Part" must be resolved inside the new copy and
    // not by searching the scene.
    EXPECT_EQ(one->GetComponent<Probe>()->_Target.get(), &one->transform().Find("Part")->gameObject());
    EXPECT_EQ(two->GetComponent<Probe>()->_Target.get(), &two->transform().Find("Part")->gameObject());
}
