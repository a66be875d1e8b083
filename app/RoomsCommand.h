// `cabin rooms`: runs the room server until interrupted.
#pragma once

namespace CLI {
class App;
}

namespace cabin::app {

void AddRoomsCommand(CLI::App& app);

}  // namespace cabin::app
