// cabin run: one headless device over a content folder.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "app/DeviceSetup.h"
#include "app/replay/ReplayRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/net/LocalHub.h"
#include "platform/vr/TimelineVrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::app {

namespace {

// Defaults shown in the help are read from these initial values, so changing one here changes both
// the behaviour and the help text.
struct RunOptions {
    std::string content;
    std::string scene;
    std::string role = "actor";
    std::string userData;
    int frames = 600;
    uint64_t seed = 1;
    std::string vrTimeline;
    std::string timeServer;
    std::string record;
    Verbosity verbosity;
};

// Returns 2 for a scene that does not exist, 1 for any other failure and 0 when all frames ran
// without a content error.
int Run(const RunOptions& o) {
    std::filesystem::path content;
    if (!PrepareContent(o.content, content)) return 1;
    const auto scenes = SceneList(content);
    // Checked before a device is made, so a mistyped name is answered with the list of scenes
    // instead of a load error.
    if (!std::filesystem::is_regular_file(content / "Scenes" / (o.scene + ".json"))) {
        std::fprintf(stderr, "run: no scene '%s' in %s; the scenes are %s\n", o.scene.c_str(), content.string().c_str(),
                     scenes.c_str());
        return 2;
    }
    DeviceConfig config;
    // Anything but "director" becomes the actor. The option's own check admits just these two
    // words.
    config.role = o.role == "director" ? VRPlayerType::Director : VRPlayerType::Actor;
    config.content = content;
    // Without a folder the role's default one is used, so what a device saves there can carry over
    // to the next run.
    config.userData = o.userData.empty() ? DefaultUserData(o.role) : std::filesystem::path(o.userData);
    config.seed = o.seed;
    config.name = o.role;
    config.echoLevel = o.verbosity.Level();
    config.timeServer = o.timeServer;
    // Declared before the device and so destroyed after it. The device's configuration holds only
    // a pointer to it, so this order must stay.
    platform::net::LocalHub hub;  // a room service of its own, so the device can connect
    config.hub = &hub;
    auto device = MakeDevice(config);
    if (!o.vrTimeline.empty()) {
        // The message is set in advance for the director role, where no load is tried. For the
        // actor the same string is handed to the loader to carry its own reason.
        std::string error = "--vr-timeline is for the actor role";
        std::optional<platform::TimelineVrDriver> timeline;
        if (config.role == VRPlayerType::Actor) timeline = platform::TimelineVrDriver::Load(o.vrTimeline, error);
        if (!timeline) {
            std::fprintf(stderr, "run: %s\n", error.c_str());
            return 1;
        }
        // Put in place before the device starts, so the timeline drives it from the first frame.
        device->Service<platform::VrService>().SetDriver(std::make_unique<platform::TimelineVrDriver>(std::move(*timeline)));
    }
    // An environment opens as a game has it: inside the role's play set, with its trigger scene.
    const std::vector<std::string> opened = ScenesOfRun(content, o.scene, o.role);
    // The first scene of the list is opened by the start itself, and the rest are added to it
    // below. For an environment the first need not be the scene that was asked for.
    if (!StartDevice(*device, config, opened.front())) return 1;
    {
        platform::Runtime::Scope scope(*device);
        auto& sceneManager = device->GetSceneManager();
        for (size_t i = 1; i < opened.size(); ++i)
            if (!sceneManager.LoadScene(opened[i], platform::LoadSceneMode::Additive)) return 1;
        if (opened.size() > 1) {
            // Makes the requested scene the active one. Without this the active scene would be
            // left to the order of loading.
            sceneManager.SetActiveScene(sceneManager.GetSceneByName(o.scene));
            std::string list;
            for (const auto& name : opened) list += (list.empty() ? "" : ", ") + name;
            platform::Log::Info("run: " + o.scene + " is an environment; opened " + list);
        }
    }
    // Opened only after all scenes are loaded, so a run that fails to load them leaves no replay
    // behind. The header keeps the content, scene and seed the run was made with.
    std::unique_ptr<replay::ReplayRecorder> recorder;
    if (!o.record.empty()) {
        std::string error;
        recorder = replay::ReplayRecorder::Open(
            o.record, {{"content", content.string()}, {"scene", o.scene}, {"seed", o.seed}, {"program", "cabin run"}}, error);
        if (!recorder) {
            std::fprintf(stderr, "run: %s\n", error.c_str());
            return 1;
        }
        if (config.role == VRPlayerType::Actor) recorder->WatchActor(*device);
        else recorder->WatchDirector(*device);
    }
    // A content error met on the way (a sub-scene, a prefab) fails the run at once.
    int frame = 0;
    // The error count is tested before each step, so an error met while loading stops the run at
    // frame 0. The recorder samples after the step and sees the state that frame produced.
    for (; frame < o.frames && device->GetResources().ContentErrors() == 0; ++frame) {
        device->Step();
        if (recorder) recorder->Frame();
    }
    // Closed before the result is judged, so a run stopped by an error also has its replay
    // finished, and while the device it watches still exists.
    recorder.reset();
    if (const int errors = device->GetResources().ContentErrors(); errors > 0) {
        std::fprintf(stderr, "run: stopped at frame %d after %d content error%s (above)\n", frame, errors, errors == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

}  // namespace

// The callback shares ownership of the options, because parsing and running both happen after this
// function has returned.
void AddRunCommand(CLI::App& app) {
    auto o = std::make_shared<RunOptions>();
    CLI::App* run = app.add_subcommand("run", "Run one headless device: open a scene of a content folder, "
                                              "step it on the simulated clock and print its log.");
    AddContentOption(*run, o->content);
    run->add_option("--scene", o->scene, "Scene to open (a file of <content>/Scenes, without .json)")->required();
    run->add_option("--role", o->role, "Device role")->check(CLI::IsMember({"actor", "director"}))->capture_default_str();
    // Here 0 is allowed: the scenes are loaded and their content errors reported, but no frame is
    // stepped.
    run->add_option("--frames", o->frames, "Frames to run on the simulated clock (90 a second)")
        ->capture_default_str()
        ->check(CLI::Range(0, 100000000));
    run->add_option("--seed", o->seed, "Random seed")->capture_default_str();
    run->add_option("--user-data", o->userData, "User-data folder of the device (default: $XDG_DATA_HOME/cabin/<role>)");
    run->add_option("--time-server", o->timeServer, "HOST[:PORT] of the SNTP time server (default: the content's)")
        ->check(CLI::Validator(CheckTimeServer, "HOST[:PORT]"));
    run->add_option("--record", o->record, "Write a replay of the run here (JSON Lines)");
    // Only the file's existence is checked at parsing. Its contents, and whether the role fits,
    // are checked in Run.
    run->add_option("--vr-timeline", o->vrTimeline, "Headset poses and button presses per time (JSON; actor role)")
        ->check(CLI::ExistingFile);
    AddVerbosity(*run, o->verbosity);
    run->callback([o] { SetExitCode(Run(*o)); });
}

}  // namespace cabin::app
