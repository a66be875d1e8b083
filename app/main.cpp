// cabin: one executable for every way of running the game.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "app/Commands.h"
#include "app/RoomsCommand.h"
#include "platform/content/Suggest.h"

#ifndef CABIN_VERSION
#define CABIN_VERSION "0.1.0"
#endif

namespace {

// A bound as a person writes it: "1", "0.5"; none for the largest double.
std::string Bound(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return text;
    if (value > 1e300) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// CLI11's texts for a value of the wrong kind say what was wrong but not what was wanted
// ("Value abc not in range 1 to 100"): say what the option expects and what it got.
std::string Explain(const std::string& message) {
    static const std::regex range(R"(^(.*): Value (.*) not in range (\S+) to (\S+)$)");
    static const std::regex convert(R"(^Could not convert: (\S+) = (.*)$)");
    std::smatch m;
    if (std::regex_match(message, m, range)) {
        const std::string option = m[1], value = m[2], low = Bound(m[3]), high = Bound(m[4]);
        const bool whole = m[3].str().find('.') == std::string::npos && m[4].str().find('.') == std::string::npos;
        const std::string kind = whole ? "a whole number" : "a number";
        const std::string expected = high.empty() ? kind + " of " + low + " or more" : kind + " from " + low + " to " + high;
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        const bool numeric = !value.empty() && end && *end == '\0';
        return option + ": expected " + expected + (numeric ? ", but " + value + " is out of range" : ", got '" + value + "'");
    }
    if (std::regex_match(message, m, convert)) return m[1].str() + ": expected a number, got '" + m[2].str() + "'";
    return message;
}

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
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), Explain(e.what()).c_str(), help.c_str());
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
    // An option before any command, or nothing at all: say a command comes first.
    const bool helpOrVersion = argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
                                            !std::strcmp(argv[1], "--version"));
    if (!helpOrVersion && (argc == 1 || argv[1][0] == '-')) {
        std::string list;
        for (const auto& c : commands) list += (list.empty() ? "" : ", ") + c;
        if (argc == 1)
            std::fprintf(stderr, "cabin: expected a command: %s\n\n", list.c_str());
        else
            std::fprintf(stderr, "cabin: unknown option '%s': expected a command first (%s), then its options\n\n", argv[1],
                         list.c_str());
        std::fprintf(stderr, "Usage: cabin COMMAND [OPTIONS]   (cabin --help lists them, cabin COMMAND --help a command's options)\n");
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
