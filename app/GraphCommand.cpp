// cabin graph: loads trigger records and maps the way the game does and prints them as
// outlines (nodes in flow order, changed fields, where each connection leads), so an author
// can review a scare without reading its JSON.
#include "app/GraphCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "data/EnvironmentData.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/graph/GraphOutline.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"

namespace cabin::app {

namespace {

// A fresh stream prints up to six significant digits without trailing zeros, so 30 gives "30" and
// 2.5 gives "2.5", whatever format flags the output stream has.
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Prints a heading line, the description and the outline. A trigger without a graph is noted in
// the text and does not make the command fail.
void PrintTrigger(const TriggerData& t, std::ostream& out) {
    out << "Trigger " << t.Id() << " \"" << t.Name << "\"  location=" << t.LocationId << "  cooldown=" << Number(t.Cooldown)
        << "s" << (t.IsFinalTrigger ? "  final" : "") << "\n";
    out << "  " << t.Description << "\n";
    if (t.Graph())
        out << platform::graph::OutlineGraph(*t.Graph(), "  ");
    else
        out << "  (no graph)\n";
}

}  // namespace

// An environment takes precedence over a trigger id; the command itself refuses the two together.
// Any error logged during the work makes the result false, even when an outline has been printed.
bool PrintGraphs(const std::string& content, const std::string& triggerId, const std::string& environment,
                 std::ostream& out, std::ostream& err) {
    platform::Runtime rt({.name = "graph", .contentRoot = content, .echoLog = false});
    bool broken = false;
    // Set before anything is loaded, so that load errors reach err and mark the run as broken.
    // Lower levels are dropped.
    rt.GetLog().SetListener([&](const platform::LogEntry& e) {
        if (e.level != platform::LogLevel::Error) return;
        err << "[error] " << e.text << "\n";
        broken = true;
    });
    platform::Runtime::Scope scope(rt);
    auto& resources = rt.GetResources();

    if (!environment.empty()) {
        const std::string path = "Data/Environment/" + environment;
        // Asking first keeps a missing record apart from one that fails to load: the missing one
        // gets the message below, the broken one has its error printed by the listener.
        auto record = resources.Exists(path) ? resources.Load<EnvironmentData>(path) : nullptr;
        if (!record) {
            // When the listener has already given the reason, saying that the record does not
            // exist would mislead.
            if (!broken) err << "cabin graph: no environment '" << environment << "' in " << content << "/Data/Environment\n";
            return false;
        }
        auto map = record->TriggerMap();
        // An environment without a map, or with a map that has no graph, is a failure here, unlike
        // a trigger without a graph.
        if (!map || !map->Graph()) {
            err << "cabin graph: environment '" << environment << "' has no trigger map\n";
            return false;
        }
        out << "Trigger map " << map->Id() << " \"" << map->Name << "\" of environment " << environment << "\n";
        out << platform::graph::OutlineGraph(*map->Graph(), "  ");
        return !broken;
    }

    if (!triggerId.empty()) {
        const std::string path = "Data/Trigger/" + triggerId;
        auto record = resources.Exists(path) ? resources.Load<TriggerData>(path) : nullptr;
        if (!record) {
            if (!broken) err << "cabin graph: no trigger '" << triggerId << "' in " << content << "/Data/Trigger\n";
            return false;
        }
        PrintTrigger(*record, out);
        return !broken;
    }

    // Triggers that did load are printed even if another one logged an error, and the result is
    // then false. With no triggers and no errors nothing is printed and the result is true.
    auto all = resources.LoadAll<TriggerData>("Data/Trigger");
    for (size_t i = 0; i < all.size(); ++i) {
        if (i) out << "\n";
        PrintTrigger(*all[i], out);
    }
    return !broken;
}

void AddGraphCommand(CLI::App& app) {
    struct Options {
        std::string content;
        std::string trigger;
        std::string map;
    };
    auto options = std::make_shared<Options>();
    CLI::App* graph = app.add_subcommand("graph", "Print a trigger's behaviour graph (every trigger without an id) "
                                                  "or an environment's trigger map as an outline.");
    AddContentOption(*graph, options->content);
    graph->add_option("trigger", options->trigger, "Trigger id (a file of <content>/Data/Trigger)");
    graph->add_option("--map", options->map, "Environment whose trigger map to print (a file of <content>/Data/Environment)");
    graph->callback([options] {
        if (!options->trigger.empty() && !options->map.empty()) {
            std::cerr << "cabin graph: give a trigger id or --map, not both\n";
            SetExitCode(2);
            return;
        }
        std::filesystem::path content;
        std::string error;
        if (!FindContentFolder(options->content, content, error)) {
            std::cerr << error << "\n";
            SetExitCode(1);
            return;
        }
        SetExitCode(PrintGraphs(content.string(), options->trigger, options->map, std::cout, std::cerr) ? 0 : 1);
    });
}

}  // namespace cabin::app
