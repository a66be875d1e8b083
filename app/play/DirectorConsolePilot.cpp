// The Director's autopilot at the console: it picks a scenario once the VR player has knocked,
// reads each new scare's description by holding its button, fires the scares it has read as
// they unlock and cool down (never one that says it ends the game), swaps camera feeds to reach
// other rooms' scares, and asks for another game on the end screen while more are wanted.
#include <algorithm>

#include "app/play/DirectorAutopilot.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiInput.h"

namespace cabin::play {

namespace {
constexpr double cReadingSeconds = 2.0;
constexpr double cHoldSeconds = 0.6;  // long enough to be a hold, not a tap
constexpr double cScareEverySeconds = 6.0;
constexpr double cFeedEverySeconds = 3.0;
constexpr const char* cButtons = "/GameLoop/TriggerButtons/Trigger";
constexpr const char* cFeeds = "/GameLoop/MiniFeeds/Feed";
constexpr const char* cDeadly = "the game is lost";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

bool DirectorAutopilot::PlayConsole() {
    if (const auto* again = mScreen.Find("Button", "/End/ContinueButton"); again && again->interactable) {
        if (mWantsAnotherGame && mWantsAnotherGame() && SeenFor(again->path, cReadingSeconds))
            Tap(again->path, "\"Play again\" on the end screen");
        return true;
    }
    if (!mScreen.Find("RawImage", "/GameLoop/MainFeed")) return false;
    if (mScreen.Find("Text", "/GameLoop/WaitingMessage")) return true;  // the VR player has not knocked yet

    // A hold in progress: read the popup, then let go.
    if (!mHolding.empty()) {
        if (Now() - mHoldStart < cHoldSeconds) return true;
        const auto* text = mScreen.Find("Text", "/GameLoop/DescriptionPopup/Description");
        mDescriptions[mHoldingTitle] = text ? text->text : std::string();
        platform::UiInput::Release(mHolding);
        mHolding.clear();
        return true;
    }

    struct Offer {
        std::string path, title;
    };
    std::vector<Offer> ready;
    for (const auto& w : mScreen.widgets()) {
        if (!w.visible || w.kind != "Button" || !w.interactable || w.path.find(cButtons) == std::string::npos) continue;
        const auto* title = mScreen.Find("Text", w.path.substr(w.path.find("/GameLoop/")) + "/Title");
        if (title && !title->text.empty()) ready.push_back({w.path, title->text});
    }

    if (mScreen.Find("Text", "/GameLoop/Header/HeaderBox/HeaderText")) {
        // The scenario choice: each game takes the next story.
        if (ready.empty() || !SeenFor(ready.front().path, cReadingSeconds)) return true;
        const Offer& pick = ready[static_cast<size_t>(mScenariosPicked) % ready.size()];
        if (Tap(pick.path, "the scenario \"" + pick.title + "\"")) ++mScenariosPicked;
        return true;
    }

    for (const Offer& offer : ready) {
        if (mDescriptions.count(offer.title)) continue;
        if (platform::UiInput::Press(offer.path) == platform::UiInputResult::Delivered) {
            Say("holds \"" + offer.title + "\" to read what it does");
            mHolding = offer.path;
            mHoldingTitle = offer.title;
            mHoldStart = Now();
        }
        return true;
    }
    if (Now() - mLastScare >= cScareEverySeconds) {
        for (const Offer& offer : ready) {
            if (Lower(mDescriptions[offer.title]).find(cDeadly) != std::string::npos) continue;
            if (Tap(offer.path, "the scare \"" + offer.title + "\"")) {
                mLastScare = Now();
                return true;
            }
        }
        // Nothing to fire from this camera: look through another one.
        if (Now() - mLastFeedSwap >= cFeedEverySeconds) {
            std::vector<const platform::WidgetInfo*> feeds;
            for (const auto& w : mScreen.widgets())
                if (w.visible && w.kind == "Button" && w.path.find(cFeeds) != std::string::npos) {
                    const auto* title = mScreen.Find("Text", w.path.substr(w.path.find("/GameLoop/")) + "/Title");
                    if (title && !title->text.empty()) feeds.push_back(&w);
                }
            if (!feeds.empty()) {
                const auto* feed = feeds[static_cast<size_t>(mFeedSwaps++) % feeds.size()];
                const auto* title = mScreen.Find("Text", feed->path.substr(feed->path.find("/GameLoop/")) + "/Title");
                Tap(feed->path, "the camera feed \"" + (title ? title->text : std::string()) + "\"");
                mLastFeedSwap = Now();
            }
        }
    }
    return true;
}

}  // namespace cabin::play
