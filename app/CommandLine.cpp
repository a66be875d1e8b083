#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/ContentFolder.h"
#include "app/DeviceSetup.h"
#include "app/web/WebDirector.h"

namespace cabin::app {

void AddVerbosity(CLI::App& command, Verbosity& verbosity) {
    CLI::Option* verbose = command.add_flag("--verbose", verbosity.verbose, "Also print the devices' info lines");
    // The parser refuses both flags together, so Level() does not have to choose between them for
    // a parsed command line.
    command.add_flag("--quiet", verbosity.quiet, "Print only errors")->excludes(verbose);
}

void AddContentOption(CLI::App& command, std::string& content) {
    command.add_option("--content", content,
                       "Content folder (default: $CABIN_CONTENT, ./content, or the one installed or built with cabin)");
}

bool PrepareContent(const std::string& given, std::filesystem::path& folder) {
    std::string error;
    if (!FindContentFolder(given, folder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // The folder is already set at this point, even if the check then fails.
    return ContentIsSound(folder);
}

bool CheckServerList(const std::string& list, const std::string& prefix) {
    if (list.empty()) return true;
    std::string error;
    std::vector<std::pair<std::string, uint16_t>> servers;
    if (ParseServerList(list, servers, error)) return true;
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), error.c_str());
    return false;
}

bool ReadWebAddress(const std::string& text, web::WebServerOptions& options) {
    if (text.empty()) return true;
    std::string error;
    if (web::ParseWebAddress(text, options, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

}  // namespace cabin::app
