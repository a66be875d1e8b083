// cabin run on the cabin itself: the VR device stands in it inside its play set, and a headset
// timeline walks it: the torch and the map off the crate, then a walk into the well.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CabinProcess.h"

using testing_support::RunCabin;

namespace {

TEST(RunCommand, AnEnvironmentOpensInsideTheRolesPlaySetAndAHeadsetTimelineWalksIt) {
    const auto userData = std::filesystem::temp_directory_path() / ("cabin-run-walk-" + std::to_string(::getpid()));
    std::filesystem::remove_all(userData);
    const auto r = RunCabin("run --content content --scene Cabin --role actor --verbose --frames 1200 --vr-timeline "
                            "tests/app/timelines/CabinWalk.json --user-data '" + userData.string() + "'");
    std::filesystem::remove_all(userData);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(r.Says("[error]")) << r.output;
    // In the order the timeline does them.
    const std::vector<std::string> steps = {"run: Cabin is an environment; opened ActorPlaySet, Cabin",
                                            "Item: OnGrab Torch",
                                            "Item: OnEquip Torch",
                                            "Item: OnGrab Map",
                                            "kill?",
                                            "kill kill kill"};
    size_t at = 0;
    for (const auto& step : steps) {
        const size_t found = r.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the previous step\n" << r.output;
        at = found + step.size();
    }
}

// A desktop or scripted player's swing repeats its steps exactly; walked at full speed into the
// hall's front wall beside the door, the recorded path stops at the wall and the map names no
// wall walked through.
TEST(RunCommand, AFullSpeedWalkIntoTheFrontWallStopsThereAndTheMapNamesNoCrossing) {
    const auto folder = std::filesystem::temp_directory_path() / ("cabin-run-wall-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string frames;
    auto frame = [&](double t, float z, bool held) {
        char line[400];
        std::snprintf(line, sizeof line,
                      R"(%s{"t": %.6f, "head": {"position": [-1.25, 1.6, 0]}, "left": {"position": [-1.45, 1.1, %.4f]},)"
                      R"( "right": {"position": [-1.05, 1.1, %.4f]}%s})",
                      frames.empty() ? "" : ",\n", t, 0.2f + z, 0.2f - z,
                      held ? R"(, "buttons": ["LIndexTrigger", "RIndexTrigger"])" : "");
        frames += line;
    };
    frame(0, 0, false);
    frame(2, 0, false);
    // Hands faster than full speed, 0.1 m each way every frame: the walk is capped at 8 m/s and
    // each step repeats the last exactly. Each pose holds around its frame's time, so no frame
    // reads a blend of two.
    for (int i = 1; i <= 4 * 90; ++i) {
        const float z = (i % 2) ? 0.1f : -0.1f;
        frame(2 + (i - 0.4) / 90.0, z, true);
        frame(2 + (i + 0.4) / 90.0, z, true);
    }
    std::ofstream(folder / "walk.json") << "{\"frames\": [\n" << frames << "\n]}\n";
    const auto run = RunCabin("run --content content --scene Cabin --role actor --frames 800 --vr-timeline '" +
                              (folder / "walk.json").string() + "' --record '" + (folder / "replay.jsonl").string() +
                              "' --user-data '" + (folder / "user").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto map = RunCabin("map --content content --scene Cabin --replay '" + (folder / "replay.jsonl").string() +
                              "' --out '" + (folder / "map.svg").string() + "'");
    EXPECT_EQ(map.exitCode, 0) << map.output;
    EXPECT_FALSE(map.Says("goes through the wall")) << map.output;
    // The walk reached the wall: the last head sample stands just south of it.
    std::ifstream replay(folder / "replay.jsonl");
    std::string line, last;
    while (std::getline(replay, line))
        if (line.find("\"head\"") != std::string::npos) last = line;
    const size_t p = last.find("\"head\":{\"p\":[");
    ASSERT_NE(p, std::string::npos) << last;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(last.c_str() + p + 13, "%f,%f,%f", &x, &y, &z), 3) << last;
    EXPECT_GT(z, -3.6f) << "never walked up to the wall";
    EXPECT_LT(z, -3.0f) << "through the wall";
    std::filesystem::remove_all(folder);
}

}  // namespace
