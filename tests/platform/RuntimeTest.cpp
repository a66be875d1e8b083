/*
 * Runs simulated devices by hand and checks that clock, log, settings, quality level and random
 * numbers belong to one Runtime each. That state is reached in two ways: through the Runtime's own
 * getters, or through static calls such as Settings::Current() that act on the device a
 * Runtime::Scope has made current. Stored settings are checked by starting several devices, one
 * after another, on the same user data folder. Time comes from the configured frameTime, so the
 * expected numbers follow from the frame counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Quality.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Component.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

TEST(RuntimeTest, TwoDevicesKeepTheirOwnClocksLogsSettingsAndRandomness) {
    Runtime a({.name = "a", .frameTime = 0.01, .seed = 5, .echoLog = false});
    Runtime b({.name = "b", .frameTime = 0.02, .seed = 5, .echoLog = false});
    // Ten frames of 0.01 s make 0.1 s and three of 0.02 s make 0.06 s. Both the frame length and
    // the count differ, so a shared clock would show in either check.
    a.Run(10);
    b.Run(3);
    EXPECT_EQ(a.time().frameCount, 10);
    EXPECT_EQ(b.time().frameCount, 3);
    EXPECT_NEAR(a.time().time, 0.1, 1e-6);
    EXPECT_NEAR(b.time().time, 0.06, 1e-6);
    {
        Runtime::Scope scope(a);
        Log::Warning("from a");
        Settings::Current().SetInt("k", 1);
        Quality::Current().DecreaseLevel();
    }
    {
        Runtime::Scope scope(b);
        Log::Warning("from b");
        EXPECT_FALSE(Settings::Current().HasKey("k"));
        EXPECT_EQ(Quality::Current().CurrentName(), "High");
        // Each side draws from a different generator, although only b is current: a's is reached
        // through its getter. One shared generator would hand out its first and second numbers
        // here.
        EXPECT_EQ(Random::Current().Range(0, 1000000), a.GetRandom().Range(0, 1000000));  // same seed, same numbers
    }
    // An assertion that ends the test, because the next line reads entry 0.
    ASSERT_EQ(a.GetLog().Entries().size(), 1u);
    EXPECT_EQ(a.GetLog().Entries()[0].text, "from a");
    EXPECT_TRUE(b.GetLog().Contains(LogLevel::Warning, "from b"));
    EXPECT_FALSE(b.GetLog().Contains(LogLevel::Warning, "from a"));
    // Both scopes have ended, so no device is current, though a and b are still alive.
    EXPECT_EQ(Runtime::Current(), nullptr);
}

// What a purpose's generator gives depends on the seed and its name alone: not on how many
// draws the device's own generator or other purposes made before (a flicker each frame).
TEST(RuntimeTest, AGeneratorOfItsOwnPurposeGivesTheSameSequenceWhateverElseWasDrawn) {
    Runtime quiet({.name = "quiet", .seed = 7, .echoLog = false});
    Runtime busy({.name = "busy", .seed = 7, .echoLog = false});
    Runtime other({.name = "other", .seed = 8, .echoLog = false});
    // Random::For takes only a purpose, so the device has to be made current for the call. Each
    // call takes the next eight numbers of that purpose.
    auto draws = [](Runtime& rt, const char* purpose) {
        Runtime::Scope scope(rt);
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(Random::For(purpose).Range(0, 1000000));
        return out;
    };
    {
        Runtime::Scope scope(busy);
        for (int i = 0; i < 500; ++i) Random::Current().Value();
        draws(busy, "key hints");
    }
    const std::vector<int> keys = draws(quiet, "keys");
    EXPECT_EQ(draws(busy, "keys"), keys);
    EXPECT_NE(draws(quiet, "key hints"), keys);
    EXPECT_NE(draws(other, "keys"), keys);
    // It goes on where it left off, as one sequence.
    EXPECT_NE(draws(quiet, "keys"), keys);
    // And it leaves the device's own generator alone.
    Runtime fresh({.name = "fresh", .seed = 7, .echoLog = false});
    // By now quiet has made 24 draws for purposes (three calls of eight) and none from its own
    // generator, so its next number must equal the first one of an unused device with the same
    // seed.
    EXPECT_EQ(quiet.GetRandom().Range(0, 1000000), fresh.GetRandom().Range(0, 1000000));
}

TEST(RuntimeTest, StoredSettingsSurviveARestartOfTheDevice) {
    TempContent content;
    const auto folder = content.Folder("user");
    {
        Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
        rt.GetSettings().SetInt("PR_FirstPlay", 0);
    }
    Runtime again({.name = "a", .userDataDir = folder, .echoLog = false});
    // The default of 1 differs from the stored 0, so a 0 can only have come from the file.
    EXPECT_EQ(again.GetSettings().GetInt("PR_FirstPlay", 1), 0);

    content.Write("_user/settings.json", "{not json");
    content.Write("_user/settings.json.tmp", "{\"half\": ");
    {
        Runtime broken({.name = "a", .userDataDir = folder, .echoLog = false});
        // With an unreadable file the device still starts: the getter falls back to its default,
        // one entry is logged, the leftover .tmp file is removed and the bad text is kept as .bak.
        EXPECT_EQ(broken.GetSettings().GetInt("PR_FirstPlay", 1), 1);
        EXPECT_EQ(broken.GetLog().Entries().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.tmp"));
        std::ifstream backup(folder / "settings.json.bak");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "{not json");
    }
}

TEST(RuntimeTest, StoredEntriesThatAreNoIntAreRefusedButNotLost) {
    TempContent content;
    const auto folder = content.Folder("user");
    // Small lies one below the lowest 32-bit int and Max is exactly the highest, so both sides of
    // the range check are covered.
    content.Write("_user/settings.json",
                  R"({"Big": 99999999999, "Small": -2147483649, "Half": 1.5, "Word": "x", "Max": 2147483647, "Ok": 3})");
    Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
    Settings& s = rt.GetSettings();
    EXPECT_EQ(s.GetInt("Max"), 2147483647);
    for (const char* key : {"Big", "Small", "Half", "Word"}) {
        // A refused entry counts as absent: HasKey denies it and GetInt returns the caller's 7.
        EXPECT_FALSE(s.HasKey(key)) << key;
        EXPECT_EQ(s.GetInt(key, 7), 7) << key;
    }
    size_t warnings = 0;
    bool namesBig = false;
    for (auto& e : rt.GetLog().Entries()) {
        warnings += e.level == LogLevel::Warning;
        namesBig |= e.level == LogLevel::Warning && e.text.starts_with("Stored setting 'Big'");
    }
    EXPECT_EQ(warnings, 4u);
    EXPECT_TRUE(namesBig);

    s.SetInt("Ok", 4);  // a save writes the refused entries back as they were
    // The device is still running, so SetInt itself must have written the file, not the shutdown.
    std::ifstream in(folder / "settings.json");
    const auto saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved.at("Big"), 99999999999LL);
    EXPECT_EQ(saved.at("Small"), -2147483649LL);
    EXPECT_EQ(saved.at("Half"), 1.5);
    EXPECT_EQ(saved.at("Word"), "x");
    EXPECT_EQ(saved.at("Ok"), 4);
}

TEST(RuntimeTest, FixedStepsFollowTheAccumulatedTime) {
    struct Counter : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    Runtime rt({.name = "t", .frameTime = 0.05, .echoLog = false});
    Runtime::Scope scope(rt);
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    rt.Step();  // Start runs after the fixed steps of the first frame
    // A frame of 0.05 s holds 2.5 fixed steps, so the remainder has to carry over to the next
    // frame. Dropping it would give 2 steps a frame, 20 instead of 25.
    rt.Run(10);  // 0.5 s at 0.02 s per fixed step
    EXPECT_EQ(c->fixed, 25);
    Time::SetFixedDeltaTime(0.05f);
    // With a fixed step as long as the frame, each frame adds one step: 25 + 10 = 35.
    rt.Run(10);
    EXPECT_EQ(c->fixed, 35);
}

#ifndef NDEBUG
TEST(RuntimeDeathTest, DeviceStateAskedForWithNoDeviceStopsADebugBuild) {
    // With a device current, the call below would simply store the setting and the process would
    // not die.
    ASSERT_EQ(Runtime::Current(), nullptr);
    EXPECT_DEATH(Settings::Current().SetInt("k", 1), "Settings was asked for with no current device");
}
#endif
