// cabin ui: opens the Director's or the VR player's view in a headless device over a content
// folder and prints its widget tree, so a person or a test can see what a screen shows.
#include "app/UiCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "director/DirectorView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/WidgetTree.h"
#include "ui/TelvoUIManager.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorView.h"

namespace cabin::app {

namespace {

// An empty name keeps the screen the view opened with and counts as success. Otherwise the name is
// tried as written and then with "VR_" in front, so a person can type RoomName for VR_RoomName.
template <class View, class ScreenId>
bool ShowScreen(View* view, const std::string& screen) {
    if (screen.empty()) return true;
    auto id = platform::EnumFromName<ScreenId>(screen);
    if (!id) id = platform::EnumFromName<ScreenId>("VR_" + screen);
    // The enum can hold ids for which this view has no screen, so finding the id is not enough.
    // The message lists the ids that GetScreen answers for in this view.
    if (!id || !view->GetScreen(*id)) {
        std::string valid;
        for (const auto& [value, name] : platform::EnumNameTable<ScreenId>::values)
            if (view->GetScreen(value)) valid += (valid.empty() ? "" : ", ") + std::string(name);
        std::cerr << "cabin ui: the view has no screen '" << screen << "'; its screens are " << valid << "\n";
        return false;
    }
    view->ShowScreen(*id);
    return true;
}

}  // namespace

bool PrintUiView(const std::string& content, const std::string& viewName, const std::string& screen, bool includeHidden) {
    // The device's errors (a broken template, a missing screen template) go to stderr as they come.
    platform::Runtime rt({.name = "ui", .contentRoot = content, .echoLevel = platform::LogLevel::Warning});
    // Declared after the runtime, so it is destroyed first on every return below.
    platform::Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("UI");
    auto* root = platform::GameObject::Create("UIRoot");
    auto* managerObject = platform::GameObject::Create("UIManager");
    // The object stays inactive while its manager is added and the manager's fields are set; each
    // branch activates it after that and then opens the view.
    managerObject->SetActive(false);
    platform::GameObject* shown = nullptr;
    if (viewName == "DirectorView") {
        auto* manager = managerObject->AddComponent<TelvoUIManager>();
        manager->_UIRoot = &root->transform();
        managerObject->SetActive(true);
        manager->OpenUIView(ViewID::DirectorView);
        auto* view = manager->ActiveOverlayViewAs<DirectorView>();
        if (!view || !ShowScreen<DirectorView, DirectorViewScreens>(view, screen)) return false;
        shown = &view->gameObject();
    } else if (viewName == "ActorView") {
        auto* manager = managerObject->AddComponent<TelvoUIManagerVR>();
        manager->_Root = root;
        manager->_ViewsPath = ActorView::VIEWS_PATH;
        managerObject->SetActive(true);
        manager->OpenUIView(VRViewIds::ActorView);
        auto* view = manager->ActiveViewAs<ActorView>();
        if (!view || !ShowScreen<ActorView, ActorView::ScreenIds>(view, screen)) return false;
        shown = &view->gameObject();
    } else {
        std::cerr << "cabin ui: unknown view '" << viewName << "'\n";
        return false;
    }
    rt.Step();  // screens finish their first frame (pages opened, texts filled)
    if (!shown) return false;
    // The tree goes to stdout and messages go to stderr, so the output can be piped or compared on
    // its own.
    std::cout << platform::FormatWidgets(platform::CollectWidgets(*shown, includeHidden));
    return true;
}

void AddUiCommand(CLI::App& app) {
    struct Options {
        std::string content;
        std::string view;
        std::string screen;
        bool all = false;
    };
    // CLI11 keeps references to these fields and fills them during parse, after this function has
    // returned. The callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<Options>();
    CLI::App* ui = app.add_subcommand("ui", "Open a view in a headless device and print its widget tree "
                                            "(paths, texts, visible and interactable).");
    AddContentOption(*ui, options->content);
    // The check turns away other names while parsing, as a usage error, before PrintUiView runs. A
    // new view needs its name here and a branch there.
    ui->add_option("--view", options->view, "View to open")->required()->check(CLI::IsMember({"DirectorView", "ActorView"}));
    ui->add_option("--screen", options->screen, "Screen to show (its id's name, e.g. JoinRoom or VR_RoomName)");
    ui->add_flag("--all", options->all, "Also list hidden widgets");
    ui->callback([options] {
        std::filesystem::path content;
        // The callback returns nothing, so the result travels through SetExitCode, and main
        // returns ExitCode() once parsing is over. Content that cannot be prepared gives 1, like a
        // view or screen that does not open.
        if (!PrepareContent(options->content, content)) return SetExitCode(1);
        SetExitCode(PrintUiView(content.string(), options->view, options->screen, options->all) ? 0 : 1);
    });
}

}  // namespace cabin::app
