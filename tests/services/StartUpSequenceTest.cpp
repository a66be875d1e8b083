// The start-up of the game's own content: the shared scenes in order, the logo, the loading
// screen's minimum frames and the benchmark on the first start only.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DeviceSetup.h"
#include "data/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Quality.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "services/GameContextManager.h"
#include "services/LoadingScreen.h"
#include "services/TelvoQualityManager.h"
#include "services/TelvoSceneManager.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

constexpr const char* kLoadPrefix = "Loading scene additively: ";

// What one start of the device showed, frame by frame.
struct StartRecord {
    std::vector<std::string> lines;       // the device log
    int loadingShownFrame = -1;           // first frame the loading screen was up
    int loadingHiddenFrame = -1;          // first frame after that it was down
    int benchmarkLoadedFrame = -1;        // first frame the "Benchmark" scene was loaded
    int logoUnloadedFrame = -1;
    std::vector<std::string> messages;    // texts the initial-loading screen showed, in order
    int finishedFrame = -1;
    int qualityAtEnd = -1;
};

StartRecord Boot(const std::filesystem::path& userData, VRPlayerType role, int maxFrames = 3000) {
    cabin::app::DeviceConfig config;
    config.role = role;
    config.content = testing_support::GameContent();
    config.userData = userData;
    config.echoLog = false;
    auto rt = cabin::app::MakeDevice(config);
    EXPECT_TRUE(cabin::app::StartDevice(*rt, config, "Start"));
    StartRecord r;
    bool seenLogo = false;
    for (int frame = 1; frame <= maxFrames; ++frame) {
        rt->Step();
        Runtime::Scope scope(*rt);
        SceneManager& scenes = rt->GetSceneManager();
        LoadingScreen* loading = LoadingScreen::Get();
        const bool up = loading && loading->IsLoading();
        if (up && r.loadingShownFrame < 0) r.loadingShownFrame = frame;
        if (!up && r.loadingShownFrame >= 0 && r.loadingHiddenFrame < 0) r.loadingHiddenFrame = frame;
        if (scenes.GetSceneByName("Benchmark") && r.benchmarkLoadedFrame < 0) r.benchmarkLoadedFrame = frame;
        if (scenes.GetSceneByName("06_CompanyLogo")) seenLogo = true;
        if (seenLogo && !scenes.GetSceneByName("06_CompanyLogo") && r.logoUnloadedFrame < 0) r.logoUnloadedFrame = frame;
        if (up)
            if (auto* text = GameObject::Find("LoadingScreen/Root/SubScreens/LoadingSubScreen_INITIAL_LOADING/Message"))
                if (auto* t = text->GetComponent<Text>(); t && !t->text.empty() &&
                                                          (r.messages.empty() || r.messages.back() != t->text))
                    r.messages.push_back(t->text);
        TelvoSceneManager* manager = TelvoSceneManager::Get();
        if (manager && manager->StartUpFinished()) {
            r.finishedFrame = frame;
            r.qualityAtEnd = rt->GetQuality().GetQualityLevel();
            GameContextManager* contexts = GameContextManager::Get();
            EXPECT_NE(contexts, nullptr);
            rt->Step();  // the context change ends with no context to enter
            if (contexts) {
                EXPECT_EQ(contexts->CurrentContext(), nullptr);
                EXPECT_FALSE(contexts->IsChangingContext());
            }
            break;
        }
    }
    for (auto& e : rt->GetLog().Entries()) r.lines.push_back(e.text);
    return r;
}

std::vector<std::string> Loads(const StartRecord& r) {
    std::vector<std::string> out;
    for (auto& line : r.lines)
        if (line.rfind(kLoadPrefix, 0) == 0) out.push_back(line.substr(std::string(kLoadPrefix).size()));
        else if (line == "Unloading company intro scene" || line == "Gc.Collect") out.push_back(line);
    return out;
}

bool Has(const StartRecord& r, const std::string& line) {
    return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
}

}  // namespace

TEST(StartUpSequence, FirstStartBenchmarksAndLaterStartsDoNot) {
    testing_support::TempContent scratch;
    const auto userData = scratch.Folder("user");
    constexpr double kFps = 90;  // the simulated clock

    const StartRecord first = Boot(userData, VRPlayerType::Actor);
    ASSERT_GT(first.finishedFrame, 0) << "the start-up never finished";
    EXPECT_EQ(Loads(first), (std::vector<std::string>{"03_Audio", "12_UI", "05_GlobalManagers", "04_LoadingScreen",
                                                      "06_CompanyLogo", "Unloading company intro scene", "Gc.Collect",
                                                      "Benchmark"}));
    // The loading screen comes up after the logo is gone and stays 30 frames before the benchmark.
    EXPECT_GT(first.loadingShownFrame, first.logoUnloadedFrame - 1);
    // (The frame the screen comes up counts as one of its frames.)
    EXPECT_GE(first.benchmarkLoadedFrame - first.loadingShownFrame + 1,
              TelvoSceneManager::MINIMUM_FRAMES_TO_SHOW_LOADING_SCREEN_FOR);
    // 0.5 s settle + 15 s measured + 2 s final wait, all under the loading screen.
    EXPECT_GE(first.loadingHiddenFrame - first.benchmarkLoadedFrame, static_cast<int>((0.5 + 15 + 2) * kFps) - 2);
    EXPECT_EQ(first.qualityAtEnd, static_cast<int>(TelvoQualityLevel::High));  // 90 fps
    ASSERT_FALSE(first.messages.empty());
    EXPECT_EQ(first.messages.front(), "Initial Benchmark 0.1%");
    EXPECT_EQ(first.messages.back(), "Benchmark Success!");
    // Sampled after each frame; the message of the measurement's last frame is replaced within it.
    EXPECT_EQ(first.messages[first.messages.size() - 2], "Initial Benchmark 99.9%");

    const StartRecord second = Boot(userData, VRPlayerType::Actor);
    ASSERT_GT(second.finishedFrame, 0);
    EXPECT_EQ(Loads(second), (std::vector<std::string>{"03_Audio", "12_UI", "05_GlobalManagers", "04_LoadingScreen",
                                                       "06_CompanyLogo", "Unloading company intro scene",
                                                       "Gc.Collect"}));
    EXPECT_EQ(second.benchmarkLoadedFrame, -1);
    // 30 frames, then the 2-second wait (which begins in the 30th), then the hide: the screen
    // was up for more than a second, so it goes at once.
    const int shown = second.loadingHiddenFrame - second.loadingShownFrame;
    EXPECT_EQ(shown, 30 + static_cast<int>(2 * kFps) - 1);
    EXPECT_EQ(second.qualityAtEnd, static_cast<int>(TelvoQualityLevel::High));  // the saved result
    EXPECT_TRUE(second.messages.empty());
    EXPECT_TRUE(Has(second, "Quality Level: High"));
}

TEST(StartUpSequence, TheDirectorLowersTheSavedLevelAndTheGameStartsBesideTheLibrary) {
    testing_support::TempContent scratch;
    const StartRecord r = Boot(scratch.Folder("user"), VRPlayerType::Director);
    // A new record says Medium; the Director goes one lower on its first frame.
    EXPECT_TRUE(Has(r, "Quality Level: Low"));
    // Both start on the first frame: the game's first state comes long before the logo is over.
    auto at = [&](const std::string& line) { return std::find(r.lines.begin(), r.lines.end(), line) - r.lines.begin(); };
    EXPECT_LT(at("GAME STATE MACHINE -- Changing state to: Warning"), at("Loading scene additively: 05_GlobalManagers"));
    EXPECT_LT(at("Loading scene additively: 03_Audio"), at("Quality Level: Low"));
}

TEST(StartUpSequence, DeletingTheRecordBenchmarksAgain) {
    testing_support::TempContent scratch;
    const auto userData = scratch.Folder("user");
    ASSERT_GT(Boot(userData, VRPlayerType::Actor).benchmarkLoadedFrame, 0);
    {
        Runtime rt({.name = "t", .userDataDir = userData, .echoLog = false});
        Runtime::Scope scope(rt);
        ASSERT_TRUE(Serialization::FileExists(TelvoQualityManager::FILE_NAME));
        Serialization::DeleteFile(TelvoQualityManager::FILE_NAME);
    }
    EXPECT_GT(Boot(userData, VRPlayerType::Actor).benchmarkLoadedFrame, 0);
}
