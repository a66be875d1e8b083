#include "app/replay/Replay.h"

#include <algorithm>
#include <fstream>

namespace cabin::replay {

namespace {

using nlohmann::json;

bool Number(const json& j, const char* key) { return j.contains(key) && j[key].is_number(); }

bool Position(const json& j, map::Point& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[2].is_number()) return false;
    out = {j[0].get<float>(), j[2].get<float>()};
    return true;
}

// What a person reads beside an event's mark; empty for events the map does not mark.
std::string MarkKind(const json& e) {
    const std::string kind = e.value("kind", "");
    if (kind == "key") return "key";
    if (kind == "scare") return "scare";
    if (kind == "knock") return "knock";
    if (kind == "door" && e.value("locked", true) == false) return "door";
    if (kind == "end") return e.value("result", "") == "ActorWon" ? "won" : "lost";
    return {};
}

std::string MarkLabel(const json& e, const std::string& kind) {
    if (kind == "key") return "key " + std::to_string(e.value("index", 0) + 1);
    if (kind == "scare") return e.value("name", std::string("scare"));
    if (kind == "door") return "unlocked " + e.value("door", std::string());
    if (kind == "knock") return "knock";
    if (kind == "won") return "escaped";
    return "caught";
}

}  // namespace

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
        if (line.empty()) continue;
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return fail(in.eof() ? "the last line is cut off (the run did not finish writing it)" : "not a JSON object");
        const std::string type = j.value("t", "");
        if (number == 1) {
            if (type != "header" || j.value("format", "") != cFormat)
                return fail("not a replay: the first line is no \"cabin-replay\" header");
            if (j.value("version", 0) != cVersion)
                return fail("replay version " + std::to_string(j.value("version", 0)) + ", this program reads " +
                            std::to_string(cVersion));
            replay.header = std::move(j);
            continue;
        }
        if (!Number(j, "time"))
            return fail(type == "event" ? "an event without a time" : "a " + (type.empty() ? std::string("line") : type) + " without a time");
        const double time = j["time"].get<double>();
        if (time < last) return fail("time runs backwards (" + std::to_string(time) + " after " + std::to_string(last) + ")");
        last = time;
        if (type == "sample") {
            map::Point p;
            if (!j.contains("head") || !Position(j["head"].value("p", json()), p))
                return fail("a sample without the head's position");
            replay.samples.push_back(std::move(j));
        } else if (type == "event") {
            if (!j.contains("kind") || !j["kind"].is_string()) return fail("an event without a kind");
            replay.events.push_back(std::move(j));
        } else {
            return fail("unknown line type \"" + type + "\"");
        }
    }
    if (number == 0) return fail("empty file");
    return true;
}

bool ReadReplay(const std::filesystem::path& file, Replay& replay, std::string& error) {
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
        sample.yaw = s["head"].value("yaw", 0.0f);
        overlay.path.push_back(sample);
        state = &s;
    }
    if (state && state->contains("doors") && (*state)["doors"].is_array()) {
        overlay.hasDoorStates = true;
        for (const auto& d : (*state)["doors"]) {
            const std::string id = d.value("id", "");
            if (d.value("locked", false)) overlay.lockedDoors.push_back(id);
            if (d.value("open", false)) overlay.openDoors.push_back(id);
        }
    }
    for (const auto& e : replay.events) {
        const double time = e["time"].get<double>();
        if (at && time > *at) break;
        const std::string kind = MarkKind(e);
        if (kind.empty()) continue;
        map::OverlayMark mark{time, kind, MarkLabel(e, kind), {}};
        if (!e.contains("at") || !Position(e["at"], mark.at)) continue;
        overlay.marks.push_back(std::move(mark));
    }
    return overlay;
}

}  // namespace cabin::replay
