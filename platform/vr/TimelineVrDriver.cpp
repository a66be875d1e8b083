/*
 * Plays back headset, hand, button and key input from a JSON list of timed frames. Load reads the
 * file and hands its text to Parse, which checks every field and returns either a whole driver or
 * an error naming the place. Poll then fills the frame input for a given time: buttons, keys and
 * focus step from entry to entry, while poses are blended between entries. Both the stepping and
 * the blending rely on the time order that Parse enforces.
 */
#include "platform/vr/TimelineVrDriver.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/KeyCode.h"

namespace platform {

namespace {

// Thrown by the readers below and caught in Parse, which turns it into the error text. The path
// leads to the bad value, such as /frames/2/head/position/1.
struct Fault {
    std::string path, what;
};

Vec3 ReadVec3(const nlohmann::json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) throw Fault{path, "expected a list of 3 numbers"};
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) throw Fault{path + "/" + std::to_string(i), "expected a number"};
        v[i] = j[i].get<float>();
        // Checked after the conversion, because a number like 1e300 is finite as a double but not
        // as a float.
        if (!std::isfinite(v[i])) throw Fault{path + "/" + std::to_string(i), "expected a finite number"};
    }
    return v;
}

// Either field may be left out and then keeps Pose's default. Unknown names are errors, so a
// misspelt field is not silently ignored.
Pose ReadPose(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) throw Fault{path, "expected an object with position and rotation"};
    Pose p;
    for (auto& [key, value] : j.items()) {
        if (key == "position") p.position = ReadVec3(value, path + "/position");
        else if (key == "rotation") p.rotation = Math::Euler(ReadVec3(value, path + "/rotation"));
        else throw Fault{path + "/" + key, "unknown field '" + key + "'"};
    }
    return p;
}

// At t = 0 this gives a and at t = 1 it gives b; rotations take a spherical path instead of a
// straight one.
Pose Blend(const Pose& a, const Pose& b, float t) {
    return Pose{a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t)};
}

}  // namespace

std::optional<TimelineVrDriver> TimelineVrDriver::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::optional<TimelineVrDriver> TimelineVrDriver::Parse(const std::string& text, const std::string& name,
                                                        std::string& error) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = name + ": not valid JSON";
        return std::nullopt;
    }
    TimelineVrDriver driver;
    try {
        if (!doc.is_object() || !doc.contains("frames") || !doc["frames"].is_array())
            throw Fault{"", "expected an object with a \"frames\" list"};
        const auto& frames = doc["frames"];
        // Lower than any accepted time, so the first frame passes the order check.
        double last = -1e300;
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string at = "/frames/" + std::to_string(i);
            const auto& f = frames[i];
            if (!f.is_object()) throw Fault{at, "expected an object"};
            Entry e;
            bool hasTime = false;
            for (auto& [key, value] : f.items()) {
                const std::string path = at + "/" + key;
                if (key == "t") {
                    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                        throw Fault{path, "expected a time in seconds, not below 0"};
                    e.t = value.get<double>();
                    hasTime = true;
                } else if (key == "head") {
                    e.head = ReadPose(value, path);
                } else if (key == "left") {
                    e.left = ReadPose(value, path);
                } else if (key == "right") {
                    e.right = ReadPose(value, path);
                } else if (key == "buttons" || key == "keys") {
                    if (!value.is_array()) throw Fault{path, "expected a list of names"};
                    for (size_t k = 0; k < value.size(); ++k) {
                        const std::string item = path + "/" + std::to_string(k);
                        if (!value[k].is_string()) throw Fault{item, "expected a name"};
                        const std::string n = value[k].get<std::string>();
                        if (key == "buttons") {
                            const uint32_t b = RawButtonFromName(n);
                            // A zero mask means the name was not recognised; known buttons are
                            // combined as bits.
                            if (!b) throw Fault{item, "unknown button '" + n + "'"};
                            e.buttons |= b;
                        } else {
                            const KeyCode c = KeyCodeFromName(n);
                            if (c == KeyCode::None) throw Fault{item, "unknown key '" + n + "'"};
                            e.keys.push_back(c);
                        }
                    }
                } else if (key == "focus" || key == "recenter") {
                    if (!value.is_boolean()) throw Fault{path, "expected true or false"};
                    (key == "focus" ? e.focus : e.recenter) = value.get<bool>();
                } else {
                    throw Fault{path, "unknown field '" + key + "'"};
                }
            }
            if (!hasTime) throw Fault{at, "missing time \"t\""};
            // Equal times are allowed. Poll then takes buttons, keys and focus from the later one
            // in the list.
            if (e.t < last) throw Fault{at + "/t", "times must not go back"};
            last = e.t;
            driver.mEntries.push_back(std::move(e));
        }
    } catch (const Fault& f) {
        // Reads like "name: /frames/2/t: times must not go back"; a fault in the document itself
        // shows its path as "/".
        error = name + ": " + (f.path.empty() ? "/" : f.path) + ": " + f.what;
        return std::nullopt;
    }
    return driver;
}

void TimelineVrDriver::Poll(double time, VrFrameInput& frame) {
    if (mEntries.empty()) return;
    // Latest entry at or before the time.
    size_t at = 0;
    bool any = false;
    // The loop stops at the first later entry, which is right only because times never decrease.
    for (size_t i = 0; i < mEntries.size() && mEntries[i].t <= time; ++i) {
        at = i;
        any = true;
    }
    // Before the first entry's time the caller's frame is left untouched.
    if (!any) return;
    const Entry& e = mEntries[at];
    // These are taken whole from this one entry; nothing carries over from earlier ones.
    frame.buttons = e.buttons;
    frame.keys = e.keys;
    frame.inputFocus = e.focus;
    frame.recenter = false;
    // Looks at every entry passed since the last poll, so a slow frame cannot skip a recentre.
    // With entries at 0, 1 and 2 s and a recentre on the second, polls at 0 and then 2.5 s report
    // it once, on the second poll. If time goes back, the mark follows and later recentres are
    // reported again.
    for (size_t i = mRecentred; i <= at; ++i)
        if (mEntries[i].recenter) frame.recenter = true;
    mRecentred = at + 1;
    // Each pose: from the latest entry that has it towards the next one that has it.
    auto pose = [&](std::optional<Pose> Entry::*member, Pose& out) {
        const Entry* before = nullptr;
        const Entry* after = nullptr;
        for (const Entry& x : mEntries) {
            // Entries without this pose are passed over, so each of the three poses has its own
            // timeline. With head x = 0 at 1 s and x = 4 at 3 s, an entry without a head at 2 s
            // changes nothing: at 1.5 s the fraction is 0.25 and x is 1.
            if (!(x.*member)) continue;
            if (x.t <= time) before = &x;
            else if (!after) after = &x;
        }
        // Until the first entry with this pose is reached, the caller's value stays.
        if (!before) return;
        // After the last entry with this pose, that pose is held.
        if (!after || after->t <= before->t) {
            out = *(before->*member);
            return;
        }
        out = Blend(*(before->*member), *(after->*member), static_cast<float>((time - before->t) / (after->t - before->t)));
    };
    pose(&Entry::head, frame.head);
    pose(&Entry::left, frame.leftHand);
    pose(&Entry::right, frame.rightHand);
}

}  // namespace platform
