// cabin actor / cabin director: one device against a `cabin rooms` server, in real time,
// played by its autopilot or by a person: at the terminal (--manual) or at a web page (--web).
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "app/DeviceSetup.h"
#include "app/play/ActorAutopilot.h"
#include "app/play/DirectorAutopilot.h"
#include "app/play/ManualPilot.h"
#include "app/play/Timeline.h"
#include "app/web/WebActor.h"
#include "app/web/WebDirector.h"
#include "platform/core/Resources.h"
#include "platform/core/Settings.h"

namespace cabin::app {

namespace {

constexpr double cLingerSeconds = 3.0;

struct DeviceOptions {
    std::string content;
    std::string server;
    std::string room;
    std::string userData;
    std::string timeServer;
    double seconds = 300;
    uint64_t seed = 1;
    bool manual = false;
    std::string web;  // [BIND:]PORT: a person plays the device from a browser
    bool secondsGiven = false;
    Verbosity verbosity;
};

constexpr double cWebSeconds = 3600;

int RunDevice(VRPlayerType role, const DeviceOptions& o) {
    if (!o.server.empty()) {
        std::string host, error;
        uint16_t port = 0;
        if (!ParseServerAddress(o.server, host, port, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    web::WebServerOptions webOptions;
    if (!o.web.empty()) {
        std::string error;
        if (!web::ParseWebAddress(o.web, webOptions, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    std::filesystem::path content;
    if (!PrepareContent(o.content, content)) return 1;
    const std::string name = role == VRPlayerType::Actor ? "actor" : "director";
    DeviceConfig config{role, content, o.userData.empty() ? DefaultUserData(name) : std::filesystem::path(o.userData),
                        o.seed, name, true, true};
    config.server = o.server;
    config.timeServer = o.timeServer;
    config.echoLevel = o.verbosity.Level();
    auto device = MakeDevice(config);
    if (!StartDevice(*device, config, "Start")) return 1;
    play::Timeline timeline(stdout);
    timeline.Watch(*device, name);
    std::unique_ptr<play::Autopilot> pilot;
    play::ManualPilot* manual = nullptr;
    std::unique_ptr<web::WebDirector> page;
    std::unique_ptr<web::WebActor> vrPage;
    if (!o.web.empty() && role == VRPlayerType::Actor) {
        vrPage = std::make_unique<web::WebActor>(*device, webOptions);
        std::string error;
        if (!vrPage->Start(error)) {
            std::fprintf(stderr, "actor: --web: %s\n", error.c_str());
            return 1;
        }
        vrPage->SetNarrator([&](const std::string& line) { timeline.Note(*device, line); });
        std::printf("actor: the VR player's page is at %s\n", vrPage->Url().c_str());
        std::fflush(stdout);
    } else if (!o.web.empty()) {
        page = std::make_unique<web::WebDirector>(*device, webOptions);
        std::string error;
        if (!page->Start(error)) {
            std::fprintf(stderr, "director: --web: %s\n", error.c_str());
            return 1;
        }
        page->SetNarrator([&](const std::string& line) { timeline.Note(*device, line); });
        std::printf("director: the Director's page is at %s (a spectator's view of the cabin at %sview)\n", page->Url().c_str(), page->Url().c_str());
        std::fflush(stdout);
    } else if (o.manual) {
        auto typed = std::make_unique<play::ManualPilot>(*device, stdin, stdout, role == VRPlayerType::Actor);
        manual = typed.get();
        pilot = std::move(typed);
    } else if (role == VRPlayerType::Actor) {
        pilot = std::make_unique<play::ActorAutopilot>(*device);
    } else {
        const std::string room = o.room;
        pilot = std::make_unique<play::DirectorAutopilot>(*device, [room] { return room; });
    }
    if (pilot) pilot->SetNarrator([&](const std::string& line) { timeline.Note(*device, line); });
    const bool person = o.manual || page || vrPage;
    const double seconds = (page || vrPage) && !o.secondsGiven ? cWebSeconds : o.seconds;

    const auto start = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 90.0));
    auto next = start;
    // After PreScenario the autopilot's device stays a moment, so its last calls reach the other
    // device; a person's stays until they quit.
    double doneAt = -1;
    bool reached = false;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        if (vrPage) vrPage->TakeFrames();
        device->Step();
        timeline.Frame();
        if (pilot) pilot->Tick();
        if (page) page->Frame();
        if (vrPage) vrPage->Frame();
        if (device->GetResources().ContentErrors() > 0) {
            std::fprintf(stderr, "%s: stopped after a content error (above)\n", name.c_str());
            return 1;
        }
        if (!reached && timeline.StateOf(*device) == GameState::PreScenario) {
            reached = true;
            std::printf("%s: reached PreScenario\n", name.c_str());
            std::fflush(stdout);
            doneAt = device->time().realtime;
        }
        if (manual && manual->Finished()) break;
        if (!person && doneAt >= 0 && device->time().realtime - doneAt > cLingerSeconds) return 0;
        next += frame;
        std::this_thread::sleep_until(next);
    }
    if (reached) return 0;
    if (manual && manual->Finished()) {
        std::fprintf(stderr, "%s: left in state %s, before PreScenario\n", name.c_str(),
                     platform::EnumName(timeline.StateOf(*device)).c_str());
        return 1;
    }
    if (page || vrPage) return 0;
    std::fprintf(stderr, "%s: did not reach PreScenario within %.0f s (state %s)\n", name.c_str(), seconds,
                 platform::EnumName(timeline.StateOf(*device)).c_str());
    return 1;
}

CLI::App* AddDevice(CLI::App& app, VRPlayerType role, std::shared_ptr<DeviceOptions> o, const char* help) {
    CLI::App* cmd = app.add_subcommand(role == VRPlayerType::Actor ? "actor" : "director", help);
    cmd->add_option("--server", o->server, "HOST:PORT of the `cabin rooms` server")->required();
    AddContentOption(*cmd, o->content);
    cmd->add_option("--user-data", o->userData, "User-data folder of the device (default: $XDG_DATA_HOME/cabin/<role>)");
    cmd->add_option("--time-server", o->timeServer, "HOST[:PORT] of the SNTP time server (default: the content's)")
        ->check(CLI::Validator(CheckTimeServer, "HOST[:PORT]"));
    cmd->add_option("--seconds", o->seconds, "Give up after this many seconds of wall time (the device runs in real time)")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 86400.0));
    CLI::Option* seed = cmd->add_option("--seed", o->seed, "Random seed (default: a new one each run, so room names cannot be foretold)");
    cmd->add_flag("--manual", o->manual, "Take input from the terminal instead of the autopilot (type help)");
    AddVerbosity(*cmd, o->verbosity);
    cmd->callback([role, o, cmd, seed] {
        o->secondsGiven = cmd->count("--seconds") > 0;
        if (seed->count() == 0) o->seed = (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
        SetExitCode(RunDevice(role, *o));
    });
    return cmd;
}

}  // namespace

void AddActorCommand(CLI::App& app) {
    auto o = std::make_shared<DeviceOptions>();
    CLI::App* cmd = AddDevice(app, VRPlayerType::Actor, o, "Run the VR device (the Actor) against a room server, in real time.");
    cmd->add_option("--web", o->web,
                    "Serve the VR player's view as a web page at [BIND:]PORT (BIND defaults to 127.0.0.1; 0.0.0.0 "
                    "lets a headset on the network in) and play it from there, in a headset's browser or at a desktop")
        ->excludes("--manual");
}

void AddDirectorCommand(CLI::App& app) {
    auto o = std::make_shared<DeviceOptions>();
    CLI::App* cmd = AddDevice(app, VRPlayerType::Director, o,
                              "Run the phone device (the Director) against a room server, in real time.");
    cmd->add_option("--room", o->room, "The room name the VR player reads out (for the autopilot)");
    cmd->add_option("--web", o->web,
                    "Serve the Director's screen as a web page at [BIND:]PORT (BIND defaults to 127.0.0.1; "
                    "0.0.0.0 lets phones on the network in) and play it from there")
        ->excludes("--manual")
        ->excludes("--room");
}

}  // namespace cabin::app
