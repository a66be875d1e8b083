// The subcommands of the cabin executable. Each Add* function registers one subcommand whose
// callback runs it and records the process exit code.
#pragma once

namespace CLI {
class App;
}

namespace cabin::app {

void AddRunCommand(CLI::App& app);
void AddPlayCommand(CLI::App& app);
void AddActorCommand(CLI::App& app);
void AddDirectorCommand(CLI::App& app);
void AddUiCommand(CLI::App& app);
void AddSceneCommand(CLI::App& app);
void AddGraphCommand(CLI::App& app);
void AddMapCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);

void SetExitCode(int code);
int ExitCode();

}  // namespace cabin::app
