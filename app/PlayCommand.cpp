// cabin play: both devices in one process.
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/DeviceSetup.h"
#include "flow/StateMachine.h"

namespace cabin::app {

void AddPlayCommand(CLI::App& app) {
    struct Options {
        std::string content = "content";
        int frames = 600;
        uint64_t seed = 1;
    };
    auto options = std::make_shared<Options>();
    CLI::App* play = app.add_subcommand("play", "Play the game: the Actor and the Director devices in one process, "
                                                "stepped in turn, each driven by its autopilot.");
    play->add_option("--content", options->content, "Content folder")->capture_default_str()->check(CLI::ExistingDirectory);
    play->add_option("--frames", options->frames, "Most frames to run")->capture_default_str();
    play->add_option("--seed", options->seed, "Random seed")->capture_default_str();
    play->callback([options] {
        DeviceConfig actorConfig{VRPlayerType::Actor, options->content, "userdata/play-actor", options->seed, "actor"};
        DeviceConfig directorConfig{VRPlayerType::Director, options->content, "userdata/play-director", options->seed + 1,
                                    "director"};
        auto actor = MakeDevice(actorConfig);
        auto director = MakeDevice(directorConfig);
        actor->GetLog().SetEchoLabel("actor    ");
        director->GetLog().SetEchoLabel("director ");
        if (!StartDevice(*actor, actorConfig, "Start") || !StartDevice(*director, directorConfig, "Start")) {
            SetExitCode(1);
            return;
        }
        auto stateOf = [](platform::Runtime& rt) {
            platform::Runtime::Scope scope(rt);
            StateMachine* m = StateMachine::Get();
            return m ? m->CurrentState() : GameState::None;
        };
        for (int frame = 0; frame < options->frames; ++frame) {
            actor->Step();
            director->Step();
            if (stateOf(*actor) != GameState::None && stateOf(*director) != GameState::None) break;
        }
        const bool ok = stateOf(*actor) != GameState::None && stateOf(*director) != GameState::None;
        if (!ok) std::fprintf(stderr, "play: the devices did not reach their first state\n");
        SetExitCode(ok ? 0 : 1);
    });
}

}  // namespace cabin::app
