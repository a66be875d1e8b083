/*
 * Turns a recorded run back into data and then into a map overlay. ReadReplay vets the file on
 * disk and hands its stream to ParseReplay, which checks line by line and sorts the lines into
 * header, samples and events. EndTime and OverlayOf lean on those checks: they read times and head
 * positions without testing them again, and stop early because both lists are in time order. A
 * Replay filled in any other way has to keep the same promises.
 */
#include "app/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace cabin::replay {

namespace {

using nlohmann::json;

// A replay is one run's record: far larger files are not ours, and would take memory many times their size.
constexpr std::uintmax_t cMaxReplayBytes = 64u << 20;
// Tested after getline has read the line, so it bounds what is parsed; memory for reading is
// bounded by the file limit above.
constexpr size_t cMaxLineBytes = 64u << 10;
// No place of a scene lies further out than this; past it a position is garbage, not a place.
constexpr double cMaxCoordinate = 1e5;

// The order of the tests matters: indexing a const json object by an absent key is undefined, so
// contains comes first.
bool Number(const json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number(); }

// Fields read by type, so a line with a field of another type reads as one without it.
std::string Text(const json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return {};
    return j[key].get<std::string>();
}
bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_boolean()) return fallback;
    return j[key].get<bool>();
}
// Gives a shared null for an absent member, so lookups can be chained without a test between them.
// The result refers into j and must not outlive it.
const json& Member(const json& j, const char* key) {
    static const json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}
bool Coordinate(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > cMaxCoordinate) return false;
    out = static_cast<float>(d);
    return true;
}
// The range is tested before the cast, since converting a double too large for int is undefined.
// Fractions are cut: 2.9 gives 2, while 1e6 gives the fallback.
int SmallInt(const json& j, const char* key, int fallback) {
    if (!Number(j, key)) return fallback;
    const double d = j[key].get<double>();
    return std::isfinite(d) && std::fabs(d) < 1e6 ? static_cast<int>(d) : fallback;
}

// The height is checked but dropped, as the map is flat: [1.5, 2, -3] gives x 1.5 and z -3. On
// false, out may already hold a new x.
bool Position(const json& j, map::Point& out) {
    if (!j.is_array() || j.size() != 3) return false;
    float y = 0;
    return Coordinate(j[0], out.x) && Coordinate(j[1], y) && Coordinate(j[2], out.z);
}

// What a person reads beside an event's mark; empty for events the map does not mark.
std::string MarkKind(const json& e) {
    const std::string kind = Text(e, "kind");
    if (kind == "key") return "key";
    if (kind == "scare") return "scare";
    if (kind == "knock") return "knock";
    // A door event that does not say whether it is locked counts as locked and gets no mark.
    if (kind == "door" && !Flag(e, "locked", true)) return "door";
    // Every result but ActorWon, a missing one included, reads as lost.
    if (kind == "end") return Text(e, "result") == "ActorWon" ? "won" : "lost";
    return {};
}

std::string MarkLabel(const json& e, const std::string& kind) {
    // Indexes count from 0 in the file and from 1 for the reader: index 0 becomes "key 1".
    if (kind == "key") return "key " + std::to_string(SmallInt(e, "index", 0) + 1);
    if (kind == "scare") {
        const std::string name = Text(e, "name");
        return name.empty() ? "scare" : name;
    }
    if (kind == "door") return "unlocked " + Text(e, "door");
    if (kind == "knock") return "knock";
    if (kind == "won") return "escaped";
    return "caught";
}

}  // namespace

// The replay is emptied first and filled as lines pass, so after a failure it holds the lines
// before the bad one. Blank lines are skipped but counted, which keeps the number in an error
// equal to the line in the file.
bool ParseReplay(std::istream& in, const std::string& name, Replay& replay, std::string& error) {
    replay = {};
    std::string line;
    int number = 0;
    double last = -1;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > cMaxLineBytes)
            return fail("a line of " + std::to_string(line.size()) + " bytes, expected at most " + std::to_string(cMaxLineBytes));
        if (line.empty()) continue;
        // The false turns exceptions off: a bad line comes back as a discarded value.
        json j = json::parse(line, nullptr, false);
        // getline reaches the end of the file only on a line without a newline, so a broken line
        // there was cut short.
        if (j.is_discarded() || !j.is_object())
            return fail(in.eof() ? "the last line is cut off (the run did not finish writing it)" : "not a JSON object");
        const std::string type = Text(j, "t");
        // A null header means none was read yet. Only objects get this far, so once stored it is
        // never null again, and a second header line is refused below.
        if (replay.header.is_null()) {
            if (type != "header" || Text(j, "format") != cFormat)
                return fail("not a replay: the first line is no \"cabin-replay\" header");
            if (!Number(j, "version") || j["version"] != cVersion)
                return fail("replay version " + Member(j, "version").dump() + ", this program reads " + std::to_string(cVersion));
            replay.header = std::move(j);
            continue;
        }
        if (!Number(j, "time"))
            return fail(type == "event" ? "an event without a time" : "a " + (type.empty() ? std::string("line") : type) + " without a time");
        const double time = j["time"].get<double>();
        if (!std::isfinite(time) || time < 0 || time > 1e7) return fail("a time of " + j["time"].dump() + ", expected seconds of game time");
        // Samples and events share this one check, so each list is in time order by itself. Equal
        // times pass, as an event and a sample may come from the same frame.
        if (time < last) return fail("time runs backwards (" + std::to_string(time) + " after " + std::to_string(last) + ")");
        last = time;
        if (type == "sample") {
            map::Point p;
            if (!Position(Member(Member(j, "head"), "p"), p)) return fail("a sample without the head's position (three numbers)");
            replay.samples.push_back(std::move(j));
        } else if (type == "event") {
            if (!j.contains("kind") || !j["kind"].is_string()) return fail("an event without a kind");
            replay.events.push_back(std::move(j));
        } else {
            return fail("unknown line type \"" + type + "\"");
        }
    }
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (in.bad()) return fail("cannot be read");
    if (replay.header.is_null()) return fail(number == 0 ? "empty file" : "no header line, only blank lines");
    return true;
}

bool ReadReplay(const std::filesystem::path& file, Replay& replay, std::string& error) {
    std::error_code ec;
    // A device, a FIFO or a huge file could hang the reader or take all memory.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": not a regular file, expected a replay file";
        return false;
    }
    // A missing file gets past this test and the one before, and is reported when opening fails.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > cMaxReplayBytes) {
        error = file.string() + ": a replay of " + std::to_string(size) + " bytes, expected at most " + std::to_string(cMaxReplayBytes);
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the replay";
        return false;
    }
    return ParseReplay(in, file.string(), replay, error);
}

double EndTime(const Replay& replay) {
    double end = 0;
    if (!replay.samples.empty()) end = std::max(end, replay.samples.back()["time"].get<double>());
    if (!replay.events.empty()) end = std::max(end, replay.events.back()["time"].get<double>());
    return end;
}

// The limit is inclusive: with at 2.0 a sample at 2.0 is drawn and one at 2.1 ends the loop.
map::MapOverlay OverlayOf(const Replay& replay, std::optional<double> at) {
    map::MapOverlay overlay;
    overlay.at = at;
    const json* state = nullptr;  // the last sample drawn
    for (const auto& s : replay.samples) {
        const double time = s["time"].get<double>();
        if (at && time > *at) break;
        map::MapOverlay::Sample sample;
        sample.time = time;
        Position(s["head"]["p"], sample.at);
        if (Coordinate(Member(s["head"], "yaw"), sample.yaw) == false) sample.yaw = 0;
        overlay.path.push_back(sample);
        state = &s;
    }
    // Doors are shown as the last drawn sample had them. Without a door list hasDoorStates is not
    // set, which differs from a list where no door is locked.
    if (state && state->contains("doors") && (*state)["doors"].is_array()) {
        overlay.hasDoorStates = true;
        for (const auto& d : (*state)["doors"]) {
            const std::string id = Text(d, "id");
            if (Flag(d, "locked", false)) overlay.lockedDoors.push_back(id);
            if (Flag(d, "open", false)) overlay.openDoors.push_back(id);
        }
    }
    // Each device that heard a knock wrote it down: one device's count is the number of knocks.
    std::string knocksHeardBy;
    for (const auto& e : replay.events) {
        const double time = e["time"].get<double>();
        if (at && time > *at) break;
        const std::string kind = MarkKind(e);
        if (kind.empty()) continue;
        if (kind == "knock") {
            // The first device with a knock in the file is the one counted: two devices noting the
            // same three knocks give three marks, not six.
            if (knocksHeardBy.empty()) knocksHeardBy = Text(e, "device");
            if (Text(e, "device") != knocksHeardBy) continue;
        }
        map::OverlayMark mark{time, kind, MarkLabel(e, kind), {}};
        // An event without a usable place cannot be put on the map and is left out.
        if (!e.contains("at") || !Position(e["at"], mark.at)) continue;
        overlay.marks.push_back(std::move(mark));
    }
    return overlay;
}

}  // namespace cabin::replay
