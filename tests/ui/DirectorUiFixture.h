// A Director device with the game's content, a UI manager and nothing else.
#pragma once

#include <gtest/gtest.h>

#include "director/DirectorView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "support/TempContent.h"
#include "ui/TelvoUIManager.h"

// Tests start with a running manager and no view open, and call Open() before Show(). The runtime
// is declared before the scope that refers to it, so it is built first and destroyed last.
struct DirectorUi : ::testing::Test {
    platform::Runtime rt{{.name = "director", .contentRoot = testing_support::GameContent(), .echoLog = false}};
    platform::Runtime::Scope scope{rt};
    TelvoUIManager* manager = nullptr;

    void SetUp() override {
        rt.GetSceneManager().CreateScene("UI");
        auto* root = platform::GameObject::Create("UIRoot");
        auto* go = platform::GameObject::Create("UIManager");
        // The object stays inactive until _UIRoot is set, so the manager does not start up without
        // a root to put views under.
        go->SetActive(false);
        manager = go->AddComponent<TelvoUIManager>();
        manager->_UIRoot = &root->transform();
        go->SetActive(true);
    }

    DirectorView* Open() {
        manager->OpenUIView(ViewID::DirectorView);
        return manager->ActiveOverlayViewAs<DirectorView>();
    }
    // Needs an open director view: the active view is used without a null check. The result is the
    // screen seen through the interface I.
    template <class I>
    I* Show(DirectorViewScreens id) {
        DirectorView* view = manager->ActiveOverlayViewAs<DirectorView>();
        view->ShowScreen(id);
        return view->GetScreenAs<I>(id);
    }
    bool HasError(const std::string& text) { return rt.GetLog().Contains(platform::LogLevel::Error, text); }
    std::string Errors() {
        std::string out;
        for (auto& e : rt.GetLog().Entries())
            if (e.level == platform::LogLevel::Error) out += e.text + "\n";
        return out;
    }
};
