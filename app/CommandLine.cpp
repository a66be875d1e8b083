/*
 * Adds the log and content options to a subcommand, and later turns the parsed content option into
 * a folder that has passed the content check. The option functions bind to the caller's variables,
 * which must therefore live until parsing is done.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/ContentFolder.h"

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

}  // namespace cabin::app
