// cabin map: a top-down picture of an environment scene as SVG (and PNG where rsvg-convert is
// installed), with a replay's path and moments drawn over it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "app/map/FloorPlan.h"
#include "app/map/MapSvg.h"
#include "app/replay/Replay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

// POSIX leaves it to the program to declare this variable; it passes our environment on to
// rsvg-convert.
extern char** environ;

namespace cabin::app {

namespace {

struct MapOptions {
    std::string content;  // found as every command finds it
    std::string scene = "Cabin";
    std::string replay;
    std::optional<double> at;
    std::string out;
    bool png = false;
};

// Runs rsvg-convert directly, without a shell, so no file name is read as a command.
bool ConvertToPng(const std::string& svg, const std::string& png, std::string& error) {
    // The pointers in argv lead into these strings, so args must stay unchanged and alive until
    // the spawn. The list must end with a null pointer.
    std::vector<std::string> args = {"rsvg-convert", "-o", png, svg};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // This call returns the error number instead of setting errno, so rc is what gets compared and
    // turned into text.
    if (const int rc = posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ); rc != 0) {
        error = rc == ENOENT ? "--png needs rsvg-convert (Debian: apt-get install librsvg2-bin)"
                             : std::string("cannot run rsvg-convert: ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    // Waits for the child, so the PNG is finished before success is reported. The exit status is
    // valid only after a normal exit, so WIFEXITED is tested first, and a child ended by a signal
    // counts as a failure.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "rsvg-convert could not draw " + png;
        return false;
    }
    return true;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false, true);
}

// The scenarios on offer in the content's trigger maps (what the Director picks, not a scare).
void Scenarios(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object())
        if (auto it = node.find("triggerExits"); it != node.end() && it->is_array())
            for (const auto& exit : *it)
                if (exit.is_object() && exit.contains("asset") && exit["asset"].is_string()) {
                    const std::string asset = exit["asset"];
                    out.insert(asset.substr(asset.rfind('/') + 1));
                }
    if (node.is_structured())
        for (const auto& child : node) Scenarios(child, out);
}

// Scares are marked with the names the Director's buttons and the timeline give them; the
// scenario's own graph is the story starting, not a scare.
void NameTheScares(const std::filesystem::path& content, map::MapOverlay& overlay) {
    std::set<std::string> scenarios;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content / "Data" / "TriggerMap", ec))
        if (entry.path().extension() == ".json") Scenarios(ReadJson(entry.path()), scenarios);
    std::vector<map::OverlayMark> kept;
    for (auto& mark : overlay.marks) {
        if (mark.kind == "scare") {
            if (scenarios.count(mark.label)) continue;
            const nlohmann::json record = ReadJson(content / "Data" / "Trigger" / (mark.label + ".json"));
            if (record.is_object() && record.contains("Name") && record["Name"].is_string() && !record["Name"].get<std::string>().empty())
                mark.label = record["Name"];
        }
        kept.push_back(std::move(mark));
    }
    overlay.marks = std::move(kept);
}

int DrawMap(const MapOptions& o) {
    std::optional<replay::Replay> replay;
    if (!o.replay.empty()) {
        replay.emplace();
        std::string error;
        if (!replay::ReadReplay(o.replay, *replay, error)) {
            std::cerr << "cabin map: " << error << "\n";
            return 1;
        }
        // A moment after the end would draw the end and say nothing: most likely a time off
        // another clock, or a typing slip.
        if (const double end = replay::EndTime(*replay); o.at && *o.at > end + 1e-6) {
            char line[200];
            std::snprintf(line, sizeof line, "cabin map: --at %g is past the end of the replay, which runs from 0 to %.1f s of game time since start-up\n",
                          *o.at, end);
            std::cerr << line;
            return 1;
        }
    }
    std::filesystem::path content;
    std::string contentError;
    if (!FindContentFolder(o.content, content, contentError)) {
        std::cerr << contentError << "\n";
        return 1;
    }
    platform::Runtime rt({.name = "map", .contentRoot = content, .echoLog = false});
    std::vector<std::string> errors;
    rt.GetLog().SetListener([&](const platform::LogEntry& e) {
        if (e.level == platform::LogLevel::Error) errors.push_back(e.text);
    });
    platform::Runtime::Scope scope(rt);
    platform::Scene* scene = rt.GetSceneManager().LoadScene(o.scene);
    if (!scene) {
        std::cerr << "cabin map: the scene '" << o.scene << "' did not load from the content folder " << content.string()
                  << " (its scenes: " << SceneList(content) << ")\n";
        for (const auto& e : errors) std::cerr << "  " << e << "\n";
        return 1;
    }
    const map::FloorPlan plan = map::ReadFloorPlan(*scene);
    std::optional<map::MapOverlay> overlay;
    if (replay) {
        overlay = replay::OverlayOf(*replay, o.at);
        NameTheScares(content, *overlay);
    }
    const std::string svg = map::DrawMapSvg(plan, overlay ? &*overlay : nullptr);
    {
        std::ofstream out(o.out, std::ios::binary);
        if (!(out << svg)) {
            std::cerr << "cabin map: cannot write " << o.out << "\n";
            return 1;
        }
    }
    std::cout << "map: " << o.out << " (" << plan.Count(map::ShapeKind::Wall) << " walls, "
              << plan.Count(map::ShapeKind::Furniture) << " pieces of furniture, " << plan.Count("door") << " doors, "
              << plan.Count("key") << " key places, " << plan.Count("camera") << " cameras";
    if (overlay) std::cout << "; " << overlay->path.size() << " path points, " << overlay->marks.size() << " moments";
    std::cout << ")\n";
    if (overlay) {
        // A walk through a wall is a fault of the game or of whoever walked: say where.
        std::vector<map::Point> points;
        for (const auto& sample : overlay->path) points.push_back(sample.at);
        for (const auto& crossing : map::WallCrossings(plan, points)) {
            char line[256];
            std::snprintf(line, sizeof line, "map: the path goes through the wall %s at %.1f s, from (%.2f, %.2f) to (%.2f, %.2f)\n",
                          crossing.wall.c_str(), overlay->path[crossing.step].time, crossing.from.x, crossing.from.z,
                          crossing.to.x, crossing.to.z);
            std::cerr << line;
        }
    }
    if (o.png) {
        std::string png = o.out;
        if (png.size() > 4 && png.substr(png.size() - 4) == ".svg") png.resize(png.size() - 4);
        png += ".png";
        std::string error;
        if (!ConvertToPng(o.out, png, error)) {
            std::cerr << "cabin map: " << error << "\n";
            return 1;
        }
        std::cout << "map: " << png << "\n";
    }
    return 0;
}

}  // namespace

void AddMapCommand(CLI::App& app) {
    auto o = std::make_shared<MapOptions>();
    CLI::App* map = app.add_subcommand("map", "Draw a top-down map of a scene as SVG: walls, furniture, doors, key "
                                              "places, the death volume, the exit and the Director's cameras; with a "
                                              "replay, the VR player's path and the game's moments.");
    AddContentOption(*map, o->content);
    map->add_option("--scene", o->scene, "Scene to draw")->capture_default_str();
    map->add_option("--replay", o->replay, "A replay written by cabin play --record")->check(CLI::ExistingFile);
    map->add_option("--at", o->at, "With --replay: draw the state at this many seconds of game time since start-up (the clock of "
                    "the timeline and the summary)")
        ->needs("--replay")
        ->check(CLI::NonNegativeNumber);
    map->add_option("--out", o->out, "The SVG file to write")->required();
    map->add_flag("--png", o->png, "Also write a PNG beside it (needs rsvg-convert)");
    map->callback([o] { SetExitCode(DrawMap(*o)); });
}

}  // namespace cabin::app
