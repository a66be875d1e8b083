// cabin run on the cabin itself: the VR device stands in it inside its play set, and a headset
// timeline walks it: the torch and the map off the crate, then a walk into the well.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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

}  // namespace
