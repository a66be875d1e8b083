/*
 * Takes a snapshot of the widgets in a device's scenes and searches it by path ending or by label.
 * The searches know only what the last Look() gathered. They return pointers into that list, so
 * the next Look() makes them invalid.
 */
#include "app/play/ScreenReader.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace cabin::play {

// Compares characters, not path parts: the suffix "Text" also matches a path ending in
// "MessageText".
static bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void ScreenReader::Look(platform::Runtime& device) {
    mWidgets.clear();
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (platform::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            platform::CollectWidgets(*root, false, mWidgets);
}

const platform::WidgetInfo* ScreenReader::Find(std::string_view kind, std::string_view pathSuffix) const {
    for (const auto& w : mWidgets)
        if (w.visible && w.kind == kind && EndsWith(w.path, pathSuffix)) return &w;
    return nullptr;
}

const platform::WidgetInfo* ScreenReader::ButtonLabelled(std::string_view label) const {
    for (const auto& text : mWidgets) {
        if (!text.visible || text.kind != "Text" || text.text != label) continue;
        // The label's button is the label itself or the object it sits in.
        const std::string parent = text.path.substr(0, text.path.rfind('/'));
        // If no interactable button belongs to this text, the outer loop goes on to the next one
        // that reads the same.
        for (const auto& w : mWidgets)
            if (w.kind == "Button" && w.interactable && (w.path == text.path || w.path == parent)) return &w;
    }
    return nullptr;
}

}  // namespace cabin::play
