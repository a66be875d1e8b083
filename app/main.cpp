// cabin: one executable for every way of running the game.
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/RoomsCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Cabin: an asymmetric two-player fright game (VR Actor and phone Director).\n"
                 "Runs one or both devices headless on this machine."};
    app.require_subcommand(1);
    cabin::app::AddRunCommand(app);
    cabin::app::AddPlayCommand(app);
    cabin::app::AddUiCommand(app);
    cabin::app::AddGraphCommand(app);
    cabin::app::AddMapCommand(app);
    cabin::app::AddRoomsCommand(app);
    cabin::app::AddActorCommand(app);
    cabin::app::AddDirectorCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return cabin::app::ExitCode();
}
