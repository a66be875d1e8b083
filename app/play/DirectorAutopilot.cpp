/*
 * Takes at most one step per look for the Director's device, checking the console first, then the
 * warning, the how-to-play pages and the join form. The first screen found ready ends the look,
 * even when its reading pause is still running.
 */
#include "app/play/DirectorAutopilot.h"

#include <algorithm>
#include <cctype>

namespace cabin::play {

namespace {
constexpr double cReadingSeconds = 2.0;
constexpr double cPageSeconds = 1.0;
constexpr double cRetrySeconds = 4.0;
}  // namespace

void DirectorAutopilot::Act() {
    if (PlayConsole()) return;
    if (const auto* cont = mScreen.Find("Button", "/Warning/ContinueButton"); cont && cont->interactable) {
        if (SeenFor(cont->path, cReadingSeconds)) Tap(cont->path, "\"I understand\" on the warning");
        return;
    }
    if (const auto* next = mScreen.Find("Button", "/HowToPlay/NextButton"); next && next->interactable) {
        if (SeenFor(next->path, cPageSeconds)) Tap(next->path, "\"Next\" on the how-to-play pages");
        return;
    }
    const auto* input = mScreen.Find("InputField", "/JoinRoom/RoomNameInput");
    const auto* join = mScreen.Find("Button", "/JoinRoom/JoinButton");
    if (!input || !join || !join->interactable) return;
    std::string heard = mListen ? mListen() : std::string();
    if (heard.empty()) return;
    std::transform(heard.begin(), heard.end(), heard.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A new name, or the same one again when the last try is a while ago and we are still here.
    const bool retry = heard == mTyped && mJoinedAt >= 0 && Now() - mJoinedAt >= cRetrySeconds;
    // With "abin" joined at 10 s, hearing "abin" again does nothing before 14 s, while a different
    // name goes on at once.
    if (heard == mTyped && !retry) return;
    if (!SeenFor(input->path, cPageSeconds)) return;
    if (input->text != heard) Type(input->path, heard);
    // Only a press that worked is remembered, so a failed one is tried again without the
    // four-second wait.
    if (Tap(join->path, "\"Join\"")) {
        mTyped = heard;
        mJoinedAt = Now();
    }
}

}  // namespace cabin::play
