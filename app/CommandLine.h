// Pieces every device subcommand shares: how much of the log it shows, and the content folder
// it is started on (found, then checked whole before any device starts).
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Log.h"

namespace CLI {
class App;
}

namespace cabin::web {
struct WebServerOptions;
}

namespace cabin::app {

struct Verbosity {
    bool verbose = false;
    bool quiet = false;
    // Errors and warnings always; info lines with --verbose; only errors with --quiet.
    platform::LogLevel Level() const {
        return verbose ? platform::LogLevel::Info : quiet ? platform::LogLevel::Error : platform::LogLevel::Warning;
    }
};
void AddVerbosity(CLI::App& command, Verbosity& verbosity);

// --content DIR, found as FindContentFolder says.
void AddContentOption(CLI::App& command, std::string& content);

// Finds the content folder and checks it; false after printing why not to start.
bool PrepareContent(const std::string& given, std::filesystem::path& folder);

// --server's HOST:PORT list, checked before anything starts (an empty one is the embedded room
// service); false after printing why, after `prefix`.
bool CheckServerList(const std::string& list, const std::string& prefix = "");
// A page's [BIND:]PORT into `options` (an empty one: no page); false after printing why.
bool ReadWebAddress(const std::string& text, web::WebServerOptions& options);

}  // namespace cabin::app
