#include <gtest/gtest.h>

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

struct Span {
    float from = 0, to = 0;
    template <class V>
    void Fields(V& v) {
        v("from", from);
        v("to", to);
    }
};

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
    Ref<GameObject> _Target;
    Ref<Probe> _Other;
    template <class V>
    void Fields(V& v) {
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
    }
    int awakeCalls = 0;
    void Awake() override { ++awakeCalls; }
};

// A class that names a field like the loader's own key.
class Clashing : public Behaviour {
public:
    std::string type;
    template <class V>
    void Fields(V& v) {
        v("type", type);
    }
};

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

}  // namespace

CABIN_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Scared, "Scared"});
CABIN_REGISTER_COMPONENT_AS(Probe, "TestProbe");
CABIN_REGISTER_ASSET_AS(Note, "TestNote");
CABIN_REGISTER_COMPONENT_AS(Clashing, "TestClashing");

class ContentTest : public ::testing::Test {
protected:
    Runtime& Device() {
        if (!rt) rt = std::make_unique<Runtime>(RuntimeOptions{.name = "t", .contentRoot = content.root(), .echoLog = false});
        return *rt;
    }
    TempContent content;
    std::unique_ptr<Runtime> rt;
};

TEST_F(ContentTest, ASceneLoadsWithItsFieldsAndReferences) {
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
    EXPECT_EQ(p->_Other.get(), scene->Find("B")->GetComponent<Probe>());
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(p->awakeCalls, 1);
    EXPECT_EQ(p->_Other->awakeCalls, 0);  // inactive objects sleep until activated
    EXPECT_FALSE(p->_Other->enabled());
}

TEST_F(ContentTest, ABrokenFileNamesFileAndPathAndLoadsNothing) {
    struct Case {
        const char* name;
        const char* body;
        const char* error;  // after "<file>: "
    } cases[] = {
        {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "/objects/0/components/0/type: unknown component type 'NoSuchThing'"},
        {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Cuont": 1}]}]})",
         "/objects/0/components/0/_Cuont: unknown field '_Cuont'"},
        {"WrongType", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestProbe", "_Count": "three"}]}]}]})",
         "/objects/0/children/0/components/0/_Count: expected an integer, found \"three\""},
        {"Dangling", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Target": {"ref": "A/Missing"}}]}]})",
         "/objects/0/components/0/_Target: dangling reference 'A/Missing'"},
        {"WrongComponent", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Other": {"ref": "B"}}]}, {"name": "B"}]})",
         "/objects/0/components/0/_Other: 'B' has no TestProbe"},
        {"BadEnum", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Mood": "Happy"}]}]})",
         "/objects/0/components/0/_Mood: unknown value name, found \"Happy\""},
        {"ReservedName", R"({"objects": [{"name": "A", "components": [{"type": "TestClashing"}]}]})",
         "/objects/0/components/0/type: the class declares a field named 'type', which is the loader's own key"},
        {"NestedField", R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "_Spans": [{"from": 1, "too": 2}]}]}]})",
         "/objects/0/components/0/_Spans/0/too: unknown field 'too'"},
    };
    for (const auto& c : cases) {
        const auto file = content.Write(std::string("Scenes/") + c.name + ".json", c.body);
        Runtime& dev = Device();
        Runtime::Scope scope(dev);
        dev.GetLog().Clear();
        EXPECT_EQ(dev.GetSceneManager().LoadScene(c.name), nullptr) << c.name;
        EXPECT_EQ(dev.GetSceneManager().GetSceneByName(c.name), nullptr) << c.name;
        ASSERT_EQ(dev.GetLog().Entries().size(), 1u) << c.name;
        EXPECT_EQ(dev.GetLog().Entries()[0].text, file.string() + ": " + c.error) << c.name;
    }
}

TEST_F(ContentTest, BadJsonIsReportedWithTheFile) {
    const auto file = content.Write("Scenes/Bad.json", "{\"objects\": [");
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    EXPECT_EQ(dev.GetSceneManager().LoadScene("Bad"), nullptr);
    ASSERT_EQ(dev.GetLog().Entries().size(), 1u);
    EXPECT_EQ(dev.GetLog().Entries()[0].text.rfind(file.string() + ": bad JSON", 0), 0u);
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
    EXPECT_EQ(all[0], first);
    EXPECT_TRUE(dev.GetLog().Contains(LogLevel::Error, content.root().string() + "/Data/Note/Broken.json: /Id: expected a string, found 3"));
    EXPECT_EQ(dev.GetResources().Load<Note>("Data/Note/Missing"), nullptr);
    EXPECT_EQ(dev.GetResources().Load<Note>("../outside"), nullptr);

    GameObject* one = dev.GetResources().Instantiate("Prefabs/Thing");
    GameObject* two = dev.GetResources().Instantiate("Prefabs/Thing");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetComponent<Probe>()->_Target.get(), &one->transform().Find("Part")->gameObject());
    EXPECT_EQ(two->GetComponent<Probe>()->_Target.get(), &two->transform().Find("Part")->gameObject());
}
