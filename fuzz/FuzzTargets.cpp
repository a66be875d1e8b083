/*
 * Turns raw bytes into calls on the program's readers of outside data and lists those calls by
 * name in one table. Targets that need a file write the input below the scratch folder through
 * Fresh, then build a quiet Runtime over that folder; the others parse the bytes in memory. A
 * driver finds an entry with FindTarget, or walks the table from Targets, and calls its run
 * function with one input at a time. The scratch folder is shared state, so two inputs of one
 * process must not run at once.
 */
#include "fuzz/FuzzTargets.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/map/FloorPlan.h"
#include "app/map/MapSvg.h"
#include "app/replay/Replay.h"
#include "data/Serialization.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/net/WireReader.h"
#include "services/TelvoQualitySaveData.h"

namespace cabin::fuzz {
namespace {

namespace fs = std::filesystem;

// One scratch folder per process, emptied for each input.
const fs::path& Scratch() {
    static const fs::path folder = fs::temp_directory_path() / ("cabin-fuzz-" + std::to_string(::getpid()));
    return folder;
}

// Wiping the whole folder keeps files of an earlier input out of this one. A failed removal is
// ignored through ec, while create_directories throws. The stream is a temporary, so the file is
// flushed and closed by the end of its statement, before a reader opens it.
fs::path Fresh(const std::string& relative, const uint8_t* data, size_t size) {
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
    const fs::path file = Scratch() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

platform::RuntimeOptions Quiet(fs::path content = {}, fs::path userData = {}) {
    platform::RuntimeOptions o;
    o.name = "fuzz";
    o.contentRoot = std::move(content);
    o.userDataDir = std::move(userData);
    o.echoLog = false;
    return o;
}

void StoredSettings(const uint8_t* data, size_t size) {
    Fresh("user/settings.json", data, size);
    platform::Runtime device(Quiet({}, Scratch() / "user"));
    device.GetSettings().SetInt("PR_FirstPlay", 1);  // and it saves again
}

void ReplayFile(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    replay::Replay replay;
    std::string error;
    if (!replay::ParseReplay(in, "fuzz.jsonl", replay, error)) return;
    // The replay is drawn over an empty floor plan, once with no time given and once at 1.0, so
    // both forms of the optional argument reach OverlayOf.
    for (std::optional<double> at : {std::optional<double>(), std::optional<double>(1.0)}) {
        const auto overlay = replay::OverlayOf(replay, at);
        map::DrawMapSvg(map::FloorPlan{}, &overlay);
    }
}

void SceneFile(const uint8_t* data, size_t size) {
    Fresh("content/Scenes/Fuzz.json", data, size);
    platform::Runtime device(Quiet(Scratch() / "content"));
    // Declared after the device, so the scope ends before the device is destroyed.
    platform::Runtime::Scope scope(device);
    device.GetSceneManager().LoadScene("Fuzz");
    for (int i = 0; i < 3; ++i) device.Step();
}

// A trigger record with its behaviour graph, the richest record the game reads.
void TriggerRecord(const uint8_t* data, size_t size) {
    Fresh("content/Data/Trigger/Fuzz.json", data, size);
    platform::Runtime device(Quiet(Scratch() / "content"));
    platform::Runtime::Scope scope(device);
    device.GetResources().LoadAsset("Data/Trigger/Fuzz");
}

void SavedXml(const uint8_t* data, size_t size) {
    Serialization::FromString<TelvoQualitySaveData>(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The two decoders of a call's parameters must agree: what one accepts the other does, to the byte.
void WireValues(const uint8_t* data, size_t size) {
    // Both readers start on the same bytes. Positions are compared only after a value that both
    // accept, and the loop ends at the first value both refuse or after 64 values.
    const platform::net::WireLimits limits;
    platform::net::WireReader full(data, size), skim(data, size);
    for (int i = 0; i < 64 && !full.AtEnd(); ++i) {
        platform::net::RpcValue value;
        const bool read = full.Value(limits, value);
        const bool skipped = skim.SkipValue(limits);
        if (read != skipped || (read && full.Position() != skim.Position())) __builtin_trap();
        if (!read) break;
    }
}

// The last three functions are defined in files of their own. The table's order is the order a
// listing shows.
const NamedTarget cTargets[] = {
    {"settings", StoredSettings, "a device's stored settings file"},
    {"replay", ReplayFile, "a replay file, read and drawn as a map"},
    {"scene", SceneFile, "a scene file of the content folder, loaded and stepped"},
    {"trigger", TriggerRecord, "a trigger record with its behaviour graph"},
    {"xml", SavedXml, "a saved XML record of the user data"},
    {"wire", WireValues, "a call's parameters as the room service receives them"},
    {"rooms", RoomServerMessages, "what peers send the room server: greetings, rooms, calls, raw datagrams"},
    {"director", DirectorPageMessage, "a message of the Director's page, as the device reads it"},
    {"vr", VrPageMessage, "a message of the VR page (taps and XR frames), as the device reads it"},
};

}  // namespace

const NamedTarget* Targets(size_t& count) {
    count = std::size(cTargets);
    return cTargets;
}

// Matches the whole name exactly and gives null for an unknown one, which callers check before
// using run.
const NamedTarget* FindTarget(std::string_view name) {
    for (const auto& t : cTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace cabin::fuzz
