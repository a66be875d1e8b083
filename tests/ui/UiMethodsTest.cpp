// Buttons bound in content to a component's declared UI methods.
#include <gtest/gtest.h>

#include <regex>

#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "support/TempContent.h"
#include "ui/ContinueButtonHandler.h"

using namespace platform;
using testing_support::TempContent;

namespace {

// A handler with its own methods, one taking the binding's argument, and inherited ones.
class Panel : public Behaviour, public ContinueButtonHandler {
public:
    // Handlers append to this list, so a test sees which method ran, how often and with what
    // argument.
    std::vector<std::string> heard;
    void OnClickOpen() { heard.push_back("open"); }
    void OnClickPick(const std::string& what) { heard.push_back("pick " + what); }
    // Lists the methods that content may bind to. This function hides the one in the base class,
    // so the base list has to be passed on by hand; without that call OnClickContinue could not be
    // bound on a Panel.
    template <class M>
    static void UiMethods(M& m) {
        ContinueButtonHandler::UiMethods(m);
        m("OnClickOpen", &Panel::OnClickOpen);
        m("OnClickPick", &Panel::OnClickPick);
    }
};

}  // namespace

// Gives the class the type name that the scene text below uses for its component.
CABIN_REGISTER_COMPONENT_AS(Panel, "TestUiPanel");

class UiMethods : public ::testing::Test {
protected:
    // A scene with a panel and one button bound to `method` on `target`.
    std::filesystem::path Write(const std::string& name, const std::string& method, const std::string& target = "Panel") {
        // The order of the objects matters: Go is at index 2 with the button as component 0, and
        // the failure test expects that path in the log. The argument is the same for each
        // binding, and a method without a parameter does not receive it.
        return content.Write("Scenes/" + name + ".json", R"({"objects": [
          {"name": "Panel", "components": [{"type": "TestUiPanel"}]},
          {"name": "Plain"},
          {"name": "Go", "components": [{"type": "Button", "_OnClick": [
            {"target": {"ref": ")" + target + R"("}, "method": ")" + method + R"(", "argument": "key"}]}]}]})");
    }
    // Made on first use and then kept, so the cases of one test share a runtime and its log.
    Runtime& Device() {
        if (!rt) rt = std::make_unique<Runtime>(RuntimeOptions{.name = "t", .contentRoot = content.root(), .echoLog = false});
        return *rt;
    }
    // Declared before rt, so the runtime is destroyed first and its content root outlives it.
    TempContent content;
    std::unique_ptr<Runtime> rt;
};

TEST_F(UiMethods, ATapCallsTheDeclaredMethodOwnOrInherited) {
    struct Case {
        const char* method;
        const char* heard;
    } cases[] = {{"OnClickOpen", "open"}, {"OnClickPick", "pick key"}, {"OnClickContinue", "continue"}};
    for (const auto& c : cases) {
        // The method name doubles as the scene name, which gives each case a file of its own.
        Write(c.method, c.method);
        Runtime& dev = Device();
        Runtime::Scope scope(dev);
        Scene* scene = dev.GetSceneManager().LoadScene(c.method);
        ASSERT_NE(scene, nullptr) << c.method;
        auto* panel = scene->Find("Panel")->GetComponent<Panel>();
        // The inherited handler runs an action supplied from outside; this one writes to the same
        // list as the panel's own methods.
        panel->SetContinue([panel] { panel->heard.push_back("continue"); });
        // Go has no image for a touch to land on, so the event is raised directly and the test
        // covers the binding alone.
        scene->Find("Go")->GetComponent<Button>()->onClick.Invoke();
        EXPECT_EQ(panel->heard, std::vector<std::string>{c.heard}) << c.method;
        EXPECT_TRUE(dev.GetLog().Entries().empty()) << c.method;
    }
}

// Bindings are checked while the scene loads. A misspelt name, a target without the handler and a
// name that UiMethods does not list each make LoadScene return null and log exactly one entry.
TEST_F(UiMethods, ABindingToNoDeclaredMethodFailsTheLoad) {
    struct Case {
        const char* name;
        const char* method;
        const char* target;
    } cases[] = {
        {"Misspelt", "OnClickOpn", "Panel"},
        {"NoHandlerThere", "OnClickOpen", "Plain"},
        {"NotAUiMethod", "Awake", "Panel"},
    };
    for (const auto& c : cases) {
        const auto file = Write(c.name, c.method, c.target);
        Runtime& dev = Device();
        Runtime::Scope scope(dev);
        // The log is shared between the cases, so it is emptied to let the size check below count
        // this load alone.
        dev.GetLog().Clear();
        EXPECT_EQ(dev.GetSceneManager().LoadScene(c.name), nullptr) << c.name;
        ASSERT_EQ(dev.GetLog().Entries().size(), 1u) << c.name;
        // After "<file>:<line>:<column>: ".
        const std::string& text = dev.GetLog().Entries()[0].text;
        const std::string head = file.string() + ":";
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        // The position depends on how the JSON is laid out, so it only has to be two numbers with
        // a colon between them. The text before and after it is compared in full.
        EXPECT_TRUE(std::regex_match(text.substr(head.size(), text.find(": /") - head.size()), std::regex("[0-9]+:[0-9]+")))
            << text;
        EXPECT_EQ(text.substr(text.find(": /")), std::string(": /objects/2/components/0/_OnClick/0: '") + c.target + "' has no UI method '" +
                                                     c.method + "', expected an object with one")
            << c.name;
    }
}

TEST_F(UiMethods, ACallBoundFromCodeToAGoneOrWrongTargetIsLoggedNotCalled) {
    Runtime& dev = Device();
    Runtime::Scope scope(dev);
    GameObject* go = GameObject::Create("Panel");
    auto* panel = go->AddComponent<Panel>();
    UiEvent event;
    // The first call names an unknown method, the second has no target and the third is valid. A
    // bad call is logged and skipped, so the third still runs and the panel hears one "open".
    event.calls = {{go, "OnClickNope", ""}, {nullptr, "OnClickOpen", ""}, {go, "OnClickOpen", ""}};
    event.Invoke();
    EXPECT_EQ(panel->heard, std::vector<std::string>{"open"});
    ASSERT_EQ(dev.GetLog().Entries().size(), 2u);
    EXPECT_EQ(dev.GetLog().Entries()[0].text, "UI: no handler 'OnClickNope' on Panel");
    EXPECT_EQ(dev.GetLog().Entries()[1].text, "UI: the call to 'OnClickOpen' has no target object");
}
