// cabin: one executable for every way of running the game.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Commands.h"
#include "app/RoomsCommand.h"
#include "platform/content/Suggest.h"

#ifndef CABIN_VERSION
#define CABIN_VERSION "0.1.0"
#endif

namespace {

// Usage errors exit 2, with CLI11's message and the usage of the command that was being read.
int UsageError(const CLI::App& app, const CLI::ParseError& e) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands()) command = sub;
    std::string name = command == &app ? std::string("cabin") : "cabin " + command->get_name();
    std::string help = command->help();
    // The usage line names the command as it is typed.
    if (command != &app)
        if (const size_t at = help.find("Usage: " + command->get_name()); at != std::string::npos)
            help.replace(at, 7 + command->get_name().size(), "Usage: " + name);
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), e.what(), help.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Cabin: an asymmetric two-player fright game (VR Actor and phone Director).\n"
                 "Runs one or both devices headless on this machine.",
                 "cabin"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "cabin " CABIN_VERSION);
    cabin::app::AddRunCommand(app);
    cabin::app::AddPlayCommand(app);
    cabin::app::AddUiCommand(app);
    cabin::app::AddSceneCommand(app);
    cabin::app::AddGraphCommand(app);
    cabin::app::AddMapCommand(app);
    cabin::app::AddRoomsCommand(app);
    cabin::app::AddActorCommand(app);
    cabin::app::AddDirectorCommand(app);
    cabin::app::AddCheckCommand(app);
    std::vector<std::string> commands;
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->set_version_flag("--version", "cabin " CABIN_VERSION);
        commands.push_back(sub->get_name());
    }
    // A first word that is no command is named as such (CLI11 would say a command is required).
    if (argc > 1 && argv[1][0] != '-' && std::find(commands.begin(), commands.end(), argv[1]) == commands.end()) {
        std::string list;
        for (const auto& c : commands) list += (list.empty() ? "" : ", ") + c;
        std::fprintf(stderr, "cabin: unknown command '%s'%s; the commands are %s (cabin --help)\n", argv[1],
                     platform::DidYouMean(argv[1], commands).c_str(), list.c_str());
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        return UsageError(app, e);
    }
    return cabin::app::ExitCode();
}
