#include "app/play/ManualPilot.h"

#include <cstdio>
#include <iostream>

namespace cabin::play {

ManualPilot::ManualPilot(platform::Runtime& device) : Autopilot(device) {
    // Reading blocks, so it has a thread of its own; lines are handled in the device's frame.
    mReader = std::thread([this] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(line);
        }
    });
    mReader.detach();
    std::printf("Commands: continue | replay | join NAME | look\n");
    std::fflush(stdout);
}

ManualPilot::~ManualPilot() = default;

void ManualPilot::Act() {
    std::deque<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        lines.swap(mLines);
    }
    for (auto& line : lines) Run(line);
}

void ManualPilot::Run(const std::string& command) {
    if (command == "look") {
        std::printf("%s", platform::FormatWidgets(mScreen.widgets()).c_str());
        return;
    }
    if (command == "continue") {
        for (const char* suffix : {"/Warning/ContinueButton", "/HowToPlay/NextButton"})
            if (const auto* b = mScreen.Find("Button", suffix); b && b->interactable) {
                Tap(b->path, "continue");
                return;
            }
        if (const auto* skip = mScreen.ButtonLabelled("Skip")) {
            Tap(skip->path, "\"Skip\"");
            return;
        }
        std::printf("Nothing to continue on this screen.\n");
        return;
    }
    if (command == "replay") {
        if (const auto* again = mScreen.ButtonLabelled("Show me again")) Tap(again->path, "\"Show me again\"");
        return;
    }
    if (command.rfind("join ", 0) == 0) {
        const auto* input = mScreen.Find("InputField", "/JoinRoom/RoomNameInput");
        const auto* join = mScreen.Find("Button", "/JoinRoom/JoinButton");
        if (!input || !join) {
            std::printf("The join screen is not showing.\n");
            return;
        }
        Type(input->path, command.substr(5));
        Tap(join->path, "\"Join\"");
        return;
    }
    std::printf("Unknown command '%s'.\n", command.c_str());
}

}  // namespace cabin::play
