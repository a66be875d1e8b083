// cabin actor / cabin director: one device against a `cabin rooms` server, in real time,
// played by its autopilot or by a person: at the terminal (--manual) or at a web page (--web).
// An autopilot plays whole games, as many as asked, against whoever holds the other device, and
// closes with the same summary `cabin play` prints.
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
#include "app/play/GameReport.h"
#include "app/play/LogVerdict.h"
#include "app/play/ManualPilot.h"
#include "app/play/Timeline.h"
#include "app/play/actor/GamePilot.h"
#include "app/replay/ReplayRecorder.h"
#include "app/web/WebActor.h"
#include "app/web/WebDirector.h"
#include "platform/core/Resources.h"
#include "platform/core/Settings.h"

namespace cabin::app {

namespace {

// After its last game the device stays a moment before it leaves the room: the Director's long
// enough for the VR device to show its end screen (two seconds after the end), the VR device's
// only for its last calls to go out.
constexpr double cActorLingerSeconds = 0.5;
constexpr double cDirectorLingerSeconds = 4.0;

struct DeviceOptions {
    std::string content;
    std::string server;
    std::string room;
    std::string userData;
    std::string timeServer;
    double seconds = 0;  // 0: a quarter of an hour a game (an hour for a person at a page)
    uint64_t seed = 1;
    bool manual = false;
    std::string web;  // [BIND:]PORT: a person plays the device from a browser
    int games = 1;
    bool lose = false;
    std::string record;  // the replay file; empty: none
    Verbosity verbosity;
};

constexpr double cSecondsAGame = 900;
// Replaces the usual limit of 300 seconds when the Director is played from a browser and --seconds
// was not given.
constexpr double cWebSeconds = 3600;

int RunDevice(VRPlayerType role, const DeviceOptions& o) {
    web::WebServerOptions webOptions;
    if (!CheckServerList(o.server) || !ReadWebAddress(o.web, webOptions)) return 2;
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
    const double seconds = o.seconds > 0 ? o.seconds : (page || vrPage) ? cWebSeconds : cSecondsAGame * o.games;

    play::GameReport report(*device, timeline);
    if (auto* actor = dynamic_cast<play::ActorAutopilot*>(pilot.get())) actor->game().SetLose(o.lose);
    if (auto* director = dynamic_cast<play::DirectorAutopilot*>(pilot.get()))
        director->SetWantsAnotherGame([&report, &o] { return report.GamesEnded() < o.games; });
    std::unique_ptr<replay::ReplayRecorder> recorder;
    if (!o.record.empty()) {
        std::string error;
        recorder = replay::ReplayRecorder::Open(
            o.record, {{"content", content.string()}, {"seed", o.seed}, {"server", o.server}, {"program", "cabin " + name}},
            error);
        if (!recorder) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        if (role == VRPlayerType::Actor) recorder->WatchActor(*device);
        else recorder->WatchDirector(*device);
    }
    const std::string endScreen = role == VRPlayerType::Actor ? "VR_End" : "End";
    const double linger = role == VRPlayerType::Actor ? cActorLingerSeconds : cDirectorLingerSeconds;
    auto closing = [&] {
        timeline.Flush();
        if (!report.Games().empty()) report.PrintSummary(stdout);
        std::printf("%s: %s\n", name.c_str(), play::LogVerdict({{name, &device->GetLog()}}).c_str());
        if (recorder)
            std::printf("%s: replay in %s (%zu samples, %zu events); its map: cabin map --content %s --replay %s --out %s\n",
                        name.c_str(), o.record.c_str(), recorder->samples(), recorder->events(), content.c_str(),
                        o.record.c_str(), (std::filesystem::path(o.record).parent_path() / "map.svg").c_str());
        std::fflush(stdout);
    };
    auto asAsked = [&] {
        const char* wanted = o.lose ? "ActorLost" : "ActorWon";
        for (const auto& game : report.Games())
            if (!game.result.empty() && game.result != wanted) return false;
        return true;
    };

    const auto start = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 90.0));
    auto next = start;
    double doneAt = -1;
    bool reached = false;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        if (vrPage) vrPage->TakeFrames();
        device->Step();
        timeline.Frame();
        report.Frame();
        if (recorder) recorder->Frame();
        if (pilot) pilot->Tick();
        if (page) page->Frame();
        if (vrPage) vrPage->Frame();
        if (device->GetResources().ContentErrors() > 0) {
            closing();
            std::fprintf(stderr, "%s: stopped after a content error (above)\n", name.c_str());
            return 1;
        }
        if (!reached && timeline.StateOf(*device) == GameState::PreScenario) {
            reached = true;
            std::printf("%s: reached PreScenario\n", name.c_str());
            std::fflush(stdout);
        }
        if (manual && manual->Finished()) break;
        // An autopilot is done once the games asked for have ended and its end screen shows.
        if (!person && doneAt < 0 && report.GamesEnded() >= o.games && play::Timeline::ShownScreen(*device) == endScreen)
            doneAt = device->time().realtime;
        if (doneAt >= 0 && device->time().realtime - doneAt > linger) {
            closing();
            if (!asAsked()) {
                std::fprintf(stderr, "%s: a game ended otherwise than asked (the Actor was to %s)\n", name.c_str(),
                             o.lose ? "be caught" : "escape");
                return 1;
            }
            std::printf("%s: %d game%s played, each %s\n", name.c_str(), o.games, o.games == 1 ? "" : "s",
                        o.lose ? "lost" : "won");
            return 0;
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
    closing();
    if (manual && manual->Finished()) {
        if (reached) return 0;
        std::fprintf(stderr, "%s: left in state %s, before PreScenario\n", name.c_str(),
                     platform::EnumName(timeline.StateOf(*device)).c_str());
        return 1;
    }
    if (person) return 0;
    std::fprintf(stderr, "%s: %d of %d game%s played to the end within %.0f s of wall time (--seconds; state %s)\n",
                 name.c_str(), report.GamesEnded(), o.games, o.games == 1 ? "" : "s", seconds,
                 platform::EnumName(timeline.StateOf(*device)).c_str());
    return 1;
}

CLI::App* AddDevice(CLI::App& app, VRPlayerType role, std::shared_ptr<DeviceOptions> o, const char* help) {
    CLI::App* cmd = app.add_subcommand(role == VRPlayerType::Actor ? "actor" : "director", help);
    cmd->add_option("--server", o->server, "HOST:PORT of the `cabin rooms` server, or several of one region, comma-separated, tried in turn")->required();
    AddContentOption(*cmd, o->content);
    cmd->add_option("--user-data", o->userData, "User-data folder of the device (default: $XDG_DATA_HOME/cabin/<role>)");
    cmd->add_option("--time-server", o->timeServer, "HOST[:PORT] of the SNTP time server (default: the content's)")
        ->check(CLI::Validator(CheckTimeServer, "HOST[:PORT]"));
    cmd->add_option("--seconds", o->seconds,
                    "Give up after this many seconds of wall time (the device runs in real time; default: 15 minutes a "
                    "game, an hour with --web)")
        ->check(CLI::Range(1.0, 86400.0));
    cmd->add_option("--games", o->games, "With the autopilot: games to play to the end, with a restart between them")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    cmd->add_flag("--lose", o->lose,
                  role == VRPlayerType::Actor ? "The VR player gets caught (walks into the well) instead of escaping"
                                              : "Each game is to end with the Actor caught (the exit status says whether it did)");
    cmd->add_option("--record", o->record, "Write a replay of this device's run here (for cabin map)");
    CLI::Option* seed = cmd->add_option("--seed", o->seed, "Random seed (default: a new one each run, so room names cannot be foretold)");
    cmd->add_flag("--manual", o->manual, "Take input from the terminal instead of the autopilot (type help)");
    AddVerbosity(*cmd, o->verbosity);
    cmd->callback([role, o, seed] {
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
    // The exclusions look options up by name, so --manual and --room must already be added to this
    // command.
    cmd->add_option("--web", o->web,
                    "Serve the Director's screen as a web page at [BIND:]PORT (BIND defaults to 127.0.0.1; "
                    "0.0.0.0 lets phones on the network in) and play it from there")
        ->excludes("--manual")
        ->excludes("--room");
}

}  // namespace cabin::app
