// cabin run: one headless device over a content folder.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "app/Commands.h"
#include "app/DeviceSetup.h"
#include "app/replay/ReplayRecorder.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/net/LocalHub.h"
#include "platform/vr/TimelineVrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::app {

void AddRunCommand(CLI::App& app) {
    struct Options {
        std::string content = "content";
        std::string scene;
        std::string role = "actor";
        std::string userData;
        int frames = 600;
        uint64_t seed = 1;
        std::string vrTimeline;
        std::string timeServer;
        std::string record;
    };
    auto options = std::make_shared<Options>();
    CLI::App* run = app.add_subcommand("run", "Run one headless device: open a scene of a content folder, "
                                              "step it on the simulated clock and print its log.");
    run->add_option("--content", options->content, "Content folder")->capture_default_str()->check(CLI::ExistingDirectory);
    run->add_option("--scene", options->scene, "Scene to open (a file of <content>/Scenes)")->required();
    run->add_option("--role", options->role, "Device role")->check(CLI::IsMember({"actor", "director"}))->capture_default_str();
    run->add_option("--frames", options->frames, "Frames to run")->capture_default_str()->check(CLI::NonNegativeNumber);
    run->add_option("--seed", options->seed, "Random seed")->capture_default_str();
    run->add_option("--user-data", options->userData, "User-data folder of the device (default: userdata/<role>)");
    run->add_option("--time-server", options->timeServer, "HOST[:PORT] of the SNTP time server (default: the content's)")
        ->check(CLI::Validator(CheckTimeServer, "HOST[:PORT]"));
    run->add_option("--record", options->record, "Write a replay of the run here (JSON Lines)");
    run->add_option("--vr-timeline", options->vrTimeline, "Headset poses and button presses per time (JSON; actor role)")
        ->check(CLI::ExistingFile);
    run->callback([options] {
        DeviceConfig config;
        config.role = options->role == "director" ? VRPlayerType::Director : VRPlayerType::Actor;
        config.content = options->content;
        config.userData = options->userData.empty() ? "userdata/" + options->role : options->userData;
        config.seed = options->seed;
        config.name = options->role;
        config.timeServer = options->timeServer;
        platform::net::LocalHub hub;  // a room service of its own, so the device can connect
        config.hub = &hub;
        auto device = MakeDevice(config);
        if (!options->vrTimeline.empty()) {
            std::string error = "--vr-timeline is for the actor role";
            std::optional<platform::TimelineVrDriver> timeline;
            if (config.role == VRPlayerType::Actor) timeline = platform::TimelineVrDriver::Load(options->vrTimeline, error);
            if (!timeline) {
                std::cerr << "[error] " << error << "\n";
                device.reset();
                SetExitCode(1);
                return;
            }
            device->Service<platform::VrService>().SetDriver(
                std::make_unique<platform::TimelineVrDriver>(std::move(*timeline)));
        }
        if (!StartDevice(*device, config, options->scene)) {
            SetExitCode(1);
            return;
        }
        std::unique_ptr<replay::ReplayRecorder> recorder;
        if (!options->record.empty()) {
            std::string error;
            recorder = replay::ReplayRecorder::Open(
                options->record,
                {{"content", options->content}, {"scene", options->scene}, {"seed", options->seed}, {"program", "cabin run"}},
                error);
            if (!recorder) {
                std::cerr << "[error] " << error << "\n";
                device.reset();
                SetExitCode(1);
                return;
            }
            if (config.role == VRPlayerType::Actor) recorder->WatchActor(*device);
            else recorder->WatchDirector(*device);
        }
        for (int i = 0; i < options->frames; ++i) {
            device->Step();
            if (recorder) recorder->Frame();
        }
        recorder.reset();
        device.reset();  // before the hub it is connected to
        SetExitCode(0);
    });
}

}  // namespace cabin::app
