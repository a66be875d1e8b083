/*
 * Tests the choice of a quality level: a benchmark scene is measured, the mean frame rate is
 * rated, and the result is applied and saved for later starts. Device speed is simulated through
 * the runtime's fixed frame time, so 10 frames per second means steps of 0.1 s and no real
 * waiting. The user folder outlives each runtime, so a test can shut one down and start another on
 * the same saved record. Scope must be reset before the runtime it refers to, and both before a
 * second Start.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "data/Serialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quality.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "services/LoadingScreen.h"
#include "services/TelvoQualityManager.h"
#include "services/TelvoQualityWorkBench.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;

namespace {

// A device whose only start-up piece is the quality manager, over a benchmark scene of its own.
struct Benchmarking : ::testing::Test {
    // Writes the scene first, then builds the runtime, makes it current and adds the manager. That
    // order is needed because creating an object requires a current runtime, and the manager reads
    // or writes its record as soon as it is added.
    void Start(double fps, const std::string& benchmarkScene) {
        content.Write("Scenes/Benchmark.json", benchmarkScene);
        rt = std::make_unique<Runtime>(RuntimeOptions{.name = "t", .contentRoot = content.root(),
                                                      .userDataDir = userData, .frameTime = 1.0 / fps, .echoLog = false});
        scope = std::make_unique<Runtime::Scope>(*rt);
        GameObject::Create("Quality")->AddComponent<TelvoQualityManager>();
    }
    static std::string BenchScene(float seconds) {
        return R"({"objects": [{"name": "Bench", "components": [{"type": "TelvoQualityWorkBench", "_SecondsToBenchmark": )" +
               std::to_string(seconds) + "}]}]}";
    }
    // Runs the benchmark routine on a component of its own, as the scene manager would.
    struct Runner : Behaviour {
        bool done = false;
        Routine Run() {
            co_await TelvoQualityManager::Get()->BenchmarkQuality();
            done = true;
        }
    };
    // Returns false if the routine has not ended within maxFrames, so a benchmark that hangs fails
    // the test instead of blocking it.
    bool RunBenchmark(int maxFrames) {
        auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
        runner->StartRoutine(runner->Run());
        return rt->RunUntil([runner] { return runner->done; }, maxFrames);
    }
    // Reads the record from the user folder each time, so it shows what was really saved and not
    // what the manager holds in memory. It needs a current runtime to find that folder.
    TelvoQualitySaveData Saved() { return Serialization::ReadFileFromXML<TelvoQualitySaveData>(TelvoQualityManager::FILE_NAME); }

    TempContent content;
    std::filesystem::path userData = content.Folder("user");
    std::unique_ptr<Runtime> rt;
    // Declared after rt, so it is destroyed first when a test ends without resetting them.
    std::unique_ptr<Runtime::Scope> scope;
};

}  // namespace

TEST(QualityLevels, TheMeanFrameRateIsRatedAgainstTheTarget) {
    // With a target of 30, High starts at exactly 30 and Medium at exactly 15. The values just
    // beneath, 29.99 and 14.9, fall to the next lower level, and 0 is still a valid input.
    const struct {
        float fps;
        TelvoQualityLevel level;
    } cases[] = {
        {90, TelvoQualityLevel::High},   {30, TelvoQualityLevel::High},  {29.99f, TelvoQualityLevel::Medium},
        {29, TelvoQualityLevel::Medium}, {15, TelvoQualityLevel::Medium}, {14.9f, TelvoQualityLevel::Low},
        {0, TelvoQualityLevel::Low},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TelvoQualityWorkBench::LevelForFrameRate(c.fps, 30.0f), c.level) << c.fps;
}

TEST(QualityLevels, ProgressHasOneDecimalWithAPointOnEveryLanguage) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because later setlocale calls may overwrite the text that the pointer
    // refers to.
    const std::string restore = previous ? previous : "C";
    // A language that writes a decimal comma, where the machine has one.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // Rounding goes to the nearest tenth, so 42.46 gives 42.5 and 99.96 gives 100.0. Values above
    // 100 are not cut off: 100.07 gives 100.1.
    const struct {
        float percent;
        const char* text;
    } cases[] = {{0, "Initial Benchmark 0.0%"},
                 {42.46f, "Initial Benchmark 42.5%"},
                 {99.96f, "Initial Benchmark 100.0%"},
                 {100.07f, "Initial Benchmark 100.1%"}};
    for (const auto& c : cases) EXPECT_EQ(TelvoQualityWorkBench::ProgressMessage(c.percent), c.text);
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above do not stop the test on failure, so this line is reached either way.
    std::setlocale(LC_NUMERIC, restore.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST_F(Benchmarking, TheFirstStartWritesMediumThenTheBenchmarkSavesAndAppliesItsResult) {
    const struct {
        double fps;
        TelvoQualityLevel level;
    } cases[] = {{90, TelvoQualityLevel::High}, {20, TelvoQualityLevel::Medium}, {10, TelvoQualityLevel::Low}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        // Without this, the record saved in the previous pass would make the next one a later
        // start, with no benchmark needed.
        std::filesystem::remove_all(userData);
        Start(c.fps, BenchScene(1.0f));
        TelvoQualityManager* manager = TelvoQualityManager::Get();
        ASSERT_TRUE(manager->NeedInitialBenchmark());
        // Medium is applied and saved before anything is measured, with the done flag still false,
        // so a start that is cut short is benchmarked next time.
        EXPECT_EQ(rt->GetQuality().GetQualityLevel(), static_cast<int>(TelvoQualityLevel::Medium));
        EXPECT_EQ(Saved().QualityLevel, TelvoQualityLevel::Medium);
        EXPECT_FALSE(Saved().DoneInitialBenchMark);

        // Leaves room for loading and unloading around the one measured second: at 90 frames per
        // second the limit is 280 frames, at 10 it is 40.
        ASSERT_TRUE(RunBenchmark(static_cast<int>(c.fps * 3) + 10));
        EXPECT_FALSE(manager->NeedInitialBenchmark());
        EXPECT_EQ(Saved().QualityLevel, c.level);
        EXPECT_TRUE(Saved().DoneInitialBenchMark);
        EXPECT_EQ(rt->GetQuality().GetQualityLevel(), static_cast<int>(c.level));
        EXPECT_EQ(rt->GetSceneManager().GetSceneByName("Benchmark"), nullptr);  // unloaded again
        // The next pass builds a new runtime in the same members, so the old one is closed here,
        // scope first.
        scope.reset();
        rt.reset();
    }
}

TEST_F(Benchmarking, TheMeasurementRunsAtHighQualityForItsLengthOfGameTime) {
    Start(60, BenchScene(2.0f));
    // Loads the scene directly, without the manager, so that only the work bench's own measurement
    // is counted.
    rt->GetSceneManager().LoadScene("Benchmark");
    TelvoQualityWorkBench* bench = TelvoQualityWorkBench::Get();
    ASSERT_NE(bench, nullptr);
    struct Runner : Behaviour {
        bool done = false;
        Routine Run(TelvoQualityWorkBench* b) {
            co_await b->StartBenchmarkIEnu();
            done = true;
        }
    };
    auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
    runner->StartRoutine(runner->Run(bench));
    // No frame has run yet: the routine runs up to its first wait as soon as it is started, and it
    // has set High by then.
    EXPECT_EQ(rt->GetQuality().GetQualityLevel(), static_cast<int>(TelvoQualityLevel::High));
    int frames = 0;
    while (!runner->done && frames < 400) {
        rt->Step();
        ++frames;
    }
    // The steps add up in floating point, so the sum may reach 2 s one frame early or late.
    EXPECT_NEAR(frames, 120, 1);  // 2 s at 60 frames per second
    EXPECT_EQ(bench->LevelOfQuality(), TelvoQualityLevel::High);
}

TEST_F(Benchmarking, TheLastProgressMessageOfAMeasurementShowsAHundredOrMore) {
    Start(90, BenchScene(1.0f));
    // A visible loading screen of our own that collects its messages.
    GameObject* screenObject = GameObject::Create("Loading");
    // Start adds only the quality manager, so this is the one loading screen there is, and Get
    // returns it.
    screenObject->AddComponent<LoadingScreen>();
    // The template has to be in the content folder before Show asks for it.
    content.Write("Prefabs/LoadingSubScreens/LoadingSubScreen_DEFAULT.json", R"({"name": "Sub"})");
    LoadingScreen::Get()->Show(LOADING_SCREEN_TYPE::DEFAULT);
    std::vector<std::string> messages;
    // Takes the place of a sub-screen's text as the receiver, so that every message is kept in
    // order.
    LoadingScreen::Get()->OnUpdateText = [&messages](const std::string& m) { messages.push_back(m); };
    ASSERT_TRUE(RunBenchmark(300));
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.back(), "Benchmark Success!");
    // The success message comes last, so the one before it is the final progress message. The size
    // check above keeps this index in range.
    const std::string last = messages[messages.size() - 2];
    EXPECT_TRUE(last == "Initial Benchmark 100.0%" || last == "Initial Benchmark 100.1%") << last;
    // One per measured frame: 1 s at 90 frames per second, give or take the float sum's last frame.
    EXPECT_TRUE(messages.size() == 1 + 90 || messages.size() == 1 + 91) << messages.size();
}

TEST_F(Benchmarking, LaterStartsApplyTheSavedLevel) {
    Start(90, BenchScene(1.0f));
    ASSERT_TRUE(RunBenchmark(400));
    scope.reset();
    rt.reset();
    // Measured now, 10 frames per second would rate Low, so High can only come from the saved
    // record.
    Start(10, BenchScene(1.0f));  // slower now, but the choice stands
    EXPECT_FALSE(TelvoQualityManager::Get()->NeedInitialBenchmark());
    EXPECT_EQ(rt->GetQuality().GetQualityLevel(), static_cast<int>(TelvoQualityLevel::High));
}

TEST_F(Benchmarking, NoWorkBenchSavesNothingAndTheNextStartTriesAgain) {
    Start(90, R"({"objects": [{"name": "Empty"}]})");
    // The routine still ends when the scene has no work bench; it logs the error and leaves the
    // Medium record untouched, with its done flag false.
    ASSERT_TRUE(RunBenchmark(200));
    EXPECT_TRUE(rt->GetLog().Contains(LogLevel::Error, " BenchmarkQuality() WorkBench == null "));
    EXPECT_TRUE(TelvoQualityManager::Get()->NeedInitialBenchmark());
    EXPECT_FALSE(Saved().DoneInitialBenchMark);
    EXPECT_EQ(rt->GetQuality().GetQualityLevel(), static_cast<int>(TelvoQualityLevel::Medium));
}

TEST_F(Benchmarking, TheRecordFileReadsAsDocumented) {
    Start(90, BenchScene(1.0f));
    ASSERT_TRUE(RunBenchmark(400));
    // Reads the raw text instead of going through the serializer, because the header comment and
    // the layout are part of what is checked.
    std::ifstream in(Serialization::GetFullPath(TelvoQualityManager::FILE_NAME));
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    EXPECT_NE(file.find("*   Generated by: TelvoQualityManager"), std::string::npos);
    EXPECT_NE(file.find("*        Comment: Created by TelvoQualityManager.Save()"), std::string::npos);
    // Pins the order of the elements, the tab indents and the level written by name, so a change
    // to any of them shows up here.
    EXPECT_NE(file.find("<TelvoQualitySaveData>\n\t<QualityLevel>High</QualityLevel>\n\t<DoneInitialBenchMark>true</DoneInitialBenchMark>\n</TelvoQualitySaveData>"),
              std::string::npos)
        << file;
}

TEST_F(Benchmarking, ABrokenRecordIsReportedAndReplacedByANewOne) {
    // This start creates a valid record, which is then overwritten, so the broken file stands
    // exactly where the manager looks for it.
    Start(90, BenchScene(1.0f));
    scope.reset();
    rt.reset();
    {
        // GetFullPath needs a current runtime. This one shares the user folder but has no quality
        // manager, so nothing else touches the record.
        Runtime probe({.name = "p", .userDataDir = userData, .echoLog = false});
        Runtime::Scope s(probe);
        // Opening the file empties it, and the temporary stream closes at the end of the
        // statement, so the cut-off text is on disk before the next start.
        std::ofstream(Serialization::GetFullPath(TelvoQualityManager::FILE_NAME)) << "<TelvoQualitySaveData><QualityLevel>Ultra";
    }
    Start(90, BenchScene(1.0f));
    bool reported = false;
    // The parser's own words between the fixed parts are left open: the entry must begin with the
    // manager's name and also contain the file name and the closing phrase.
    for (auto& e : rt->GetLog().Entries())
        reported |= e.level == LogLevel::Error && e.text.rfind("TelvoQualityManager: ", 0) == 0 &&
                    e.text.find("TelvoQualityData.xml") != std::string::npos &&
                    e.text.find("starting from a new record.") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(TelvoQualityManager::Get()->NeedInitialBenchmark());
    // The file can be read again and holds Medium, so the new record was written over the broken
    // one and not just kept in memory.
    EXPECT_EQ(Saved().QualityLevel, TelvoQualityLevel::Medium);
}
