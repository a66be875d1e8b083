/*
 * Parses a page's JSON message into a typed request, checking types, sizes and ranges before a
 * value is used. Both readers share the field helpers and parse without exceptions, so malformed
 * text ends as a refused or empty request.
 */
#include "app/web/PageRequests.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/web/XrFrame.h"
#include "platform/net/WireLimits.h"

namespace cabin::web {

using nlohmann::json;

namespace {

// The result points into `j`, so it is good only while `j` lives. A missing field, a wrong type
// and a string over `cap` bytes all give null.
const std::string* StringField(const json& j, const char* name, size_t cap) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return nullptr;
    const std::string& s = it->get_ref<const std::string&>();
    return s.size() <= cap ? &s : nullptr;
}

// Finiteness is settled here because std::clamp would let a NaN through.
double Number(const json& j, const char* name) {
    auto it = j.find(name);
    const double v = it != j.end() && it->is_number() ? it->get<double>() : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

bool ReadDirectorRequest(std::string_view message, DirectorRequest& request) {
    const json j = json::parse(message, nullptr, false);
    if (!j.is_object()) return false;
    const std::string* type = StringField(j, "t", 16);
    const std::string* path = StringField(j, "path", cMostPathBytes);
    if (!type || !path) return false;
    // Filled locally and moved out at the end, so a refused message leaves the caller's `request`
    // as it was.
    DirectorRequest r;
    r.path = *path;
    if (*type == "tap") r.kind = DirectorRequest::Kind::Tap;
    else if (*type == "press") r.kind = DirectorRequest::Kind::Press;
    else if (*type == "release") {
        r.kind = DirectorRequest::Kind::Release;
        // A hold of 45 becomes 30 and one of -2 becomes 0.
        r.held = std::clamp(Number(j, "held"), 0.0, cMostHeldSeconds);
        auto click = j.find("click");
        // Only a JSON true counts; a 1 or "true" reads as no click.
        r.click = click != j.end() && click->is_boolean() && click->get<bool>();
    } else if (*type == "type") {
        const std::string* text = StringField(j, "text", cMostTypedBytes);
        if (!text || !platform::net::IsPrintableName(*text)) return false;
        r.kind = DirectorRequest::Kind::Type;
        r.text = *text;
    } else if (*type == "scroll") {
        r.kind = DirectorRequest::Kind::Scroll;
        const double most = cMostScrollPixels;
        r.dx = static_cast<float>(std::clamp(Number(j, "dx"), -most, most));
        r.dy = static_cast<float>(std::clamp(Number(j, "dy"), -most, most));
    } else {
        return false;
    }
    request = std::move(r);
    return true;
}

VrRequest ReadVrRequest(std::string_view message, platform::VrFrameInput& frame) {
    VrRequest r;
    const json j = json::parse(message, nullptr, false);
    if (!j.is_object()) return r;
    auto t = j.find("t");
    if (t == j.end() || !t->is_string()) return r;
    if (*t == "tap") {
        // A tap with a missing or overlong path falls through as Kind::None.
        if (const std::string* path = StringField(j, "path", cMostPathBytes)) {
            r.kind = VrRequest::Kind::Tap;
            r.path = *path;
        }
        return r;
    }
    if (*t != "xr") return r;
    r.kind = ReadXrFrame(j, frame, r.error) ? VrRequest::Kind::Frame : VrRequest::Kind::BadFrame;
    return r;
}

}  // namespace cabin::web
