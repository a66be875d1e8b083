/*
 * Turns a runtime's render state into JSON text, either whole or as the difference from the
 * previous message. Encode first lets Track bring the entry list up to date, then goes through the
 * entries kind by kind: floats are read, quantized to integers, compared with the entry's last
 * values and written only where they differ. Snapshot and Frame share those last values, the list
 * of gone ids and the sequence number, so a snapshot also becomes the base for the next diff. A
 * diff therefore makes sense only to a reader that has had the messages before it.
 */
#include "app/web/SceneStream.h"

#include <array>
#include <charconv>
#include <cmath>

#include "net/BodyPartUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/vr/CameraRig.h"
#include "world/items/ItemObject.h"

namespace cabin::web {

namespace {

// Values go out as fixed-point decimals: what did not change by a printed digit is not sent.
struct FieldSpec {
    const char* key;
    uint8_t count;
    // An index into cPowers, so it may be 4 at most.
    uint8_t decimals;
};
// The order here is the order in which Encode puts the floats for this kind; a field added or
// moved in one place must follow in the other. The counts add up to 1+3+4+3+6+4+3 = 24, the
// longest row of the tables.
constexpr FieldSpec cRendererFields[] = {{"on", 1, 0}, {"p", 3, 3}, {"q", 4, 4},   {"s", 3, 3},
                                         {"box", 6, 3}, {"color", 4, 3}, {"emit", 3, 3}};
constexpr FieldSpec cLightFields[] = {{"on", 1, 0},    {"p", 3, 3}, {"q", 4, 4},     {"color", 3, 3},
                                      {"i", 1, 3},     {"range", 1, 2}, {"angle", 1, 1}};
constexpr FieldSpec cCameraFields[] = {{"on", 1, 0},   {"p", 3, 3},   {"q", 4, 4},     {"fov", 1, 1},
                                       {"near", 1, 3}, {"far", 1, 1}, {"aspect", 1, 3}};
constexpr FieldSpec cParticleFields[] = {{"on", 1, 0}, {"p", 3, 3}, {"rate", 1, 1}};
constexpr FieldSpec cPartFields[] = {{"on", 1, 0}, {"p", 3, 3}, {"q", 4, 4}};
// An animator's last parameter change: "n" is its frame, and "last" goes with it.
constexpr FieldSpec cAnimatorFields[] = {{"on", 1, 0}, {"p", 3, 3}, {"q", 4, 4}, {"n", 1, 0}};
constexpr FieldSpec cFogFields[] = {{"on", 1, 0}, {"color", 3, 3}, {"start", 1, 2}, {"end", 1, 2}, {"density", 1, 4}};

struct KindSpec {
    // The name of the JSON array that holds this kind's entries.
    const char* list;
    const FieldSpec* fields;
    size_t count;
};
// Taking the table by reference lets the compiler supply its length, so a count can't fall out of
// step with its fields.
template <size_t N>
constexpr KindSpec Spec(const char* list, const FieldSpec (&fields)[N]) {
    return {list, fields, N};
}
// Indexed by the numeric value of SceneStream::Kind, so the order must be that of the enum:
// Renderer, Light, Camera, Particles, Part, Animator.
constexpr KindSpec cKinds[] = {Spec("renderers", cRendererFields), Spec("lights", cLightFields),
                               Spec("cameras", cCameraFields), Spec("particles", cParticleFields),
                               Spec("parts", cPartFields), Spec("animators", cAnimatorFields)};
constexpr size_t cKindCount = std::size(cKinds);
// Size of the value buffers in Encode. It must be no less than the largest ValueCount, which is
// the renderers' 24; a longer field table needs a larger number here.
constexpr size_t cMaxValues = 24;

constexpr int32_t cPowers[] = {1, 10, 100, 1000, 10000};

// Scales and rounds to an integer, so that comparing two integers tells whether the printed text
// would differ. With 3 decimals 1.5 becomes 1500, and 1.5002 becomes 1500 too, which counts as no
// change.
int32_t Quantize(float v, uint8_t decimals) {
    const float q = v * float(cPowers[decimals]);
    // The limits lie just inside the int32_t range, so the cast below can't overflow. What falls
    // outside goes out as 0: with 4 decimals that is anything from 200000 upwards in size.
    if (!(q > -2.0e9f && q < 2.0e9f)) return 0;  // also NaN
    return static_cast<int32_t>(std::lrintf(q));
}

// A small JSON writer: numbers by to_chars, no allocation past the string's growth.
struct Out {
    // Borrowed: the caller's string must outlive the writer. Encode also cuts and extends the same
    // string directly between calls.
    std::string& s;
    void Raw(std::string_view text) { s.append(text); }
    // Writes the key without escaping, which suits the fixed names in the tables; text from
    // objects goes through Str.
    void Key(std::string_view key) {
        s.push_back('"');
        s.append(key);
        s.append("\":");
    }
    void Int(int64_t v) {
        // The longest int64_t takes 20 characters with its sign, so to_chars always has room and
        // its error code needs no check.
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, end);
    }
    // Prints q divided by its power of ten in the shortest form. With 3 decimals -1250 gives
    // "-1.25", 1005 gives "1.005" and 2000 gives "2".
    void Fixed(int32_t q, uint8_t decimals) {
        // Whole numbers must leave here: with a fraction of 0 the loop that strips trailing zeros
        // would never end.
        if (decimals == 0 || q % cPowers[decimals] == 0) return Int(q / cPowers[decimals]);
        // The sign is written apart because the whole part can be 0: -500 with 3 decimals is
        // "-0.5", and the integer 0 carries no sign.
        if (q < 0) s.push_back('-');
        const int64_t a = std::abs(int64_t{q});
        Int(a / cPowers[decimals]);
        s.push_back('.');
        int64_t frac = a % cPowers[decimals];
        int width = decimals;
        // Each trailing zero dropped from the fraction also shortens the width: 250 at width 3
        // becomes 25 at width 2.
        while (frac % 10 == 0) {
            frac /= 10;
            --width;
        }
        char digits[8];
        // Filled from the right over the full width, which keeps leading zeros: a fraction of 5 at
        // width 3 becomes "005".
        for (int i = width - 1; i >= 0; --i, frac /= 10) digits[i] = char('0' + frac % 10);
        s.append(digits, width);
    }
    // Quotes, backslashes and control bytes are escaped as JSON demands. Bytes from 0x80 up pass
    // through as they are, so UTF-8 text stays UTF-8.
    void Str(std::string_view v) {
        s.push_back('"');
        for (char c : v) {
            // Where char is signed, bytes from 0x80 up would be negative and pass the test for
            // control characters below.
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                s.push_back('\\');
                s.push_back(c);
            } else if (u < 0x20) {
                static const char* hex = "0123456789abcdef";
                s.append("\\u00");
                s.push_back(hex[u >> 4]);
                s.push_back(hex[u & 15]);
            } else {
                s.push_back(c);
            }
        }
        s.push_back('"');
    }
    // Writes the fields whose values differ from `last` (all of them when `all`), updating it.
    // Returns whether any was written; each is preceded by a comma.
    bool Fields(const FieldSpec* fields, size_t count, const int32_t* now, std::vector<int32_t>& last, bool all) {
        bool wrote = false;
        // Position of the current field's first value in both arrays. It moves on by the field's
        // count whether or not the field is written.
        size_t at = 0;
        for (size_t f = 0; f < count; ++f) {
            const FieldSpec& spec = fields[f];
            bool same = !all;
            // A field is compared as a unit: when only x of a position moves, all three numbers go
            // out, so the reader never has to merge parts of an array.
            for (size_t k = 0; k < spec.count && same; ++k) same = last[at + k] == now[at + k];
            if (!same) {
                wrote = true;
                s.push_back(',');
                Key(spec.key);
                if (spec.count > 1) s.push_back('[');
                for (size_t k = 0; k < spec.count; ++k) {
                    if (k) s.push_back(',');
                    Fixed(now[at + k], spec.decimals);
                    // Only written fields need storing, since the others already equal what is
                    // stored.
                    last[at + k] = now[at + k];
                }
                if (spec.count > 1) s.push_back(']');
            }
            at += spec.count;
        }
        return wrote;
    }
};

// The number of floats one entry of the kind has, for example 1+3+1 = 5 for particles. Add sizes
// the entry's last values by it.
size_t ValueCount(const KindSpec& kind) {
    size_t n = 0;
    for (size_t f = 0; f < kind.count; ++f) n += kind.fields[f].count;
    return n;
}

// From the transform's cached world pose: a still object costs a look-up, not a matrix product.
void PutPose(float*& v, const platform::Transform& t, bool withScale = false) {
    // Writes 7 values, or 10 with scale, and leaves the caller's pointer just past them. The order
    // of position, rotation x y z w and scale matches "p", "q" and "s" in the tables.
    const auto& pose = t.composedPose();
    *v++ = pose.position.x, *v++ = pose.position.y, *v++ = pose.position.z;
    *v++ = pose.rotation.x, *v++ = pose.rotation.y, *v++ = pose.rotation.z, *v++ = pose.rotation.w;
    if (withScale) *v++ = pose.scale.x, *v++ = pose.scale.y, *v++ = pose.scale.z;
}
void PutColor(float*& v, const platform::Color& c, int channels) {
    *v++ = c.r, *v++ = c.g, *v++ = c.b;
    if (channels == 4) *v++ = c.a;
}

}  // namespace

// One tracked object, with what was last sent about it. The source decides its life: Track drops
// the entry once that reference is empty.
struct SceneStream::Entry {
    Kind kind;
    uint32_t id;
    std::string name;
    platform::Ref<platform::Component> source;   // what is drawn (or the part's transform)
    platform::Ref<platform::Component> shownBy;  // a part: what says it is placed (may be empty)
    // Needed after the source has gone, when the reference no longer gives an address but the map
    // entry must still be found and erased.
    const void* key = nullptr;                    // the source's address while it lives
    bool avatar = false;                          // shownBy is the Director's avatar
    // The quantized values as last sent, laid out like the kind's field table.
    std::vector<int32_t> last;
    bool fresh = true;  // not yet sent
};

// The constructor and destructor are defined here, after Entry is complete, because destroying the
// unique_ptr<Entry> elements needs the full type.
SceneStream::SceneStream() = default;
SceneStream::~SceneStream() = default;

// Entries are allocated one by one, so the pointers in mBySource and the returned reference stay
// good when the vector grows. Ids count upwards and are not handed out again when an entry goes.
SceneStream::Entry& SceneStream::Add(Kind kind, platform::Component* source, std::string name) {
    auto entry = std::make_unique<Entry>();
    entry->kind = kind;
    entry->id = mNextId++;
    entry->name = std::move(name);
    entry->source.Reset(source);
    entry->key = source;
    entry->last.assign(ValueCount(cKinds[size_t(kind)]), 0);
    Entry& e = *entry;
    mBySource[source] = &e;
    mEntries.push_back(std::move(entry));
    return e;
}

// Removal must come before the search for new objects. If a new object sat at a dead one's address
// while the old map entry remained, it would be taken for one already tracked and get no entry of
// its own.
void SceneStream::Track(platform::Runtime& device) {
    // What went: its id is sent as gone; an object made later at the same address is new.
    std::erase_if(mEntries, [this](const std::unique_ptr<Entry>& e) {
        if (e->source) return false;
        mGone.push_back(e->id);
        mBySource.erase(e->key);
        return true;
    });
    auto& world = device.Service<platform::RenderWorld>();
    // The lists are walked only when the arrival count has moved. mArrivals starts with all bits
    // set, so that the first call finds a difference and takes in what is already there.
    if (world.arrivals() != mArrivals) {
        mArrivals = world.arrivals();
        auto take = [&](Kind kind, const auto& list) {
            for (auto* c : list)
                if (!mBySource.count(c)) Add(kind, c, c->gameObject().Path());
        };
        take(Kind::Renderer, world.renderers());
        take(Kind::Light, world.lights());
        take(Kind::Camera, world.cameras());
        take(Kind::Particles, world.particles());
        take(Kind::Animator, world.animators());
    }
    // Scenes loaded or unloaded: look for the player's parts again.
    auto& scenes = device.GetSceneManager();
    // A cheap fingerprint of the loaded scenes: the scene count above bit 32 and the sum of root
    // objects below it. Two scenes with 5 and 7 roots give (2 << 32) + 12. The search through all
    // children runs only when this number changes.
    size_t shape = size_t(scenes.sceneCount()) << 32;
    for (int i = 0; i < scenes.sceneCount(); ++i) shape += scenes.GetSceneAt(i)->GetRootGameObjects().size();
    if (shape != mSceneShape) {
        mSceneShape = shape;
        TrackParts(device);
    }
}

void SceneStream::TrackParts(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    // Ignores a null transform and one that has an entry, so TrackParts can run again after each
    // scene change and add only what is new.
    auto part = [&](platform::Transform* t, platform::Component* shownBy, const std::string& name) {
        if (!t || mBySource.count(t)) return;
        Entry& e = Add(Kind::Part, t, name);
        e.shownBy.Reset(shownBy);
        // Settled once here; Encode relies on this flag for its static_cast of shownBy.
        e.avatar = dynamic_cast<BodyPartUpdater*>(shownBy) != nullptr;
    };
    // The VR device places the head and hands from its rig; the Director's from the avatar the
    // network moves.
    platform::CameraRig* rig = nullptr;
    std::vector<TelvoStudios::ItemSystem::ItemObject*> items;
    auto& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (auto* root : scenes.GetSceneAt(i)->GetRootGameObjects()) {
            // The first rig met in scene order is used, and the search for one stops there, while
            // items are gathered from every root.
            if (!rig)
                if (auto rigs = root->GetComponentsInChildren<platform::CameraRig>(true); !rigs.empty()) rig = rigs.front();
            for (auto* item : root->GetComponentsInChildren<TelvoStudios::ItemSystem::ItemObject>(true)) items.push_back(item);
        }
    // Either the rig or the avatar supplies the head and hands, with the rig first. The names are
    // the same in both cases, so the reader needn't know which it was.
    if (rig) {
        part(rig->centerEyeAnchor(), rig, "head");
        part(rig->leftHandAnchor(), rig, "leftHand");
        part(rig->rightHandAnchor(), rig, "rightHand");
    } else if (auto* avatar = BodyPartUpdater::Get()) {
        part(avatar->headPosition.get(), avatar, "head");
        part(avatar->leftHandPosition.get(), avatar, "leftHand");
        part(avatar->rightHandPosition.get(), avatar, "rightHand");
    }
    // Held or not, each item gets an entry under its object's own name rather than its path.
    for (auto* item : items) part(&item->transform(), item, "item:" + item->gameObject().name());
}

std::string SceneStream::Snapshot(platform::Runtime& device) { return Encode(device, true); }
std::string SceneStream::Frame(platform::Runtime& device) { return Encode(device, false); }

// Builds one message. With `all` set each entry is written in full and the result is never empty;
// otherwise an empty string means there is nothing to send, and no sequence number is used up.
std::string SceneStream::Encode(platform::Runtime& device, bool all) {
    Track(device);
    std::string s;
    s.reserve(all ? 32 * 1024 : 256);
    Out out{s};
    out.Raw(all ? R"({"t":"scene","seq":)" : R"({"t":"sceneDiff","seq":)");
    // The number is inserted here at the end, once it is known that the message will go out. Later
    // cuts happen behind this position, so it stays valid.
    const size_t seqAt = s.size();
    bool any = all;
    std::array<float, cMaxValues> values{};
    std::array<int32_t, cMaxValues> now{};
    // One pass over the entries per kind, because each kind's objects must stand together in a
    // single JSON array.
    for (size_t k = 0; k < cKindCount; ++k) {
        const KindSpec& spec = cKinds[k];
        bool open = false;
        for (auto& entry : mEntries) {
            Entry& e = *entry;
            if (size_t(e.kind) != k) continue;
            // The write cursor. Each case below must put exactly the values its field table lists,
            // in that order.
            float* v = values.data();
            switch (e.kind) {
                case Kind::Renderer: {
                    auto* r = static_cast<platform::Renderer*>(e.source.get());
                    const auto& t = r->transform();
                    *v++ = r->isActiveAndEnabled() ? 1.0f : 0.0f;
                    PutPose(v, t, true);
                    const auto& b = r->localBounds;
                    *v++ = b.center.x, *v++ = b.center.y, *v++ = b.center.z;
                    *v++ = b.extents.x, *v++ = b.extents.y, *v++ = b.extents.z;
                    PutColor(v, r->material.color, 4);
                    PutColor(v, r->material.emissionColor, 3);
                    break;
                }
                case Kind::Light: {
                    auto* l = static_cast<platform::Light*>(e.source.get());
                    *v++ = l->isActiveAndEnabled() ? 1.0f : 0.0f;
                    PutPose(v, l->transform());
                    PutColor(v, l->color, 3);
                    *v++ = l->intensity, *v++ = l->range, *v++ = l->spotAngle;
                    break;
                }
                case Kind::Camera: {
                    auto* c = static_cast<platform::Camera*>(e.source.get());
                    *v++ = c->isActiveAndEnabled() ? 1.0f : 0.0f;
                    PutPose(v, c->transform());
                    *v++ = c->fieldOfView, *v++ = c->nearClipPlane, *v++ = c->farClipPlane, *v++ = c->aspect;
                    break;
                }
                case Kind::Particles: {
                    // For particles "on" means playing, not enabled, and only the position of the
                    // transform is sent.
                    auto* p = static_cast<platform::ParticleSystem*>(e.source.get());
                    *v++ = p->isPlaying() ? 1.0f : 0.0f;
                    const platform::Vec3 at = p->transform().position();
                    *v++ = at.x, *v++ = at.y, *v++ = at.z;
                    *v++ = p->rateOverTime;
                    break;
                }
                case Kind::Animator: {
                    auto* a = static_cast<platform::Animator*>(e.source.get());
                    *v++ = a->isActiveAndEnabled() ? 1.0f : 0.0f;
                    PutPose(v, a->transform());
                    // 0 stands for no change so far, hence the +1: frame 0 gives 1 and frame
                    // 2500000 gives 500001. The modulo keeps the number small enough for a float
                    // to hold exactly.
                    const auto* change = a->lastChange();
                    *v++ = change ? float(change->frame % 1000000) + 1 : 0.0f;
                    break;
                }
                case Kind::Part: {
                    auto* t = static_cast<platform::Transform*>(e.source.get());
                    bool on = t->gameObject().activeInHierarchy();
                    // An avatar's part also needs the avatar to report a position. If the avatar
                    // has gone, shownBy is empty and the active state alone decides.
                    if (e.avatar)
                        if (auto* avatar = static_cast<BodyPartUpdater*>(e.shownBy.get())) on = on && avatar->Positioned();
                    *v++ = on ? 1.0f : 0.0f;
                    PutPose(v, *t);
                    break;
                }
            }
            size_t at = 0;
            for (size_t f = 0; f < spec.count; ++f)
                for (size_t i = 0; i < spec.fields[f].count; ++i, ++at) now[at] = Quantize(values[at], spec.fields[f].decimals);
            // The object is written before it is known whether anything changed. If nothing did,
            // the text is cut back to this mark, which also takes away a list header just opened
            // for it.
            const size_t mark = s.size();
            s.append(open ? ",{" : "");
            if (!open) {
                s.append(",\"");
                s.append(spec.list);
                s.append("\":[{");
            }
            out.Key("id");
            out.Int(e.id);
            // An object new since the last message goes out in full even within a diff, as the
            // reader has no earlier values for it.
            const bool whole = all || e.fresh;
            if (whole) {
                s.append(",\"name\":");
                out.Str(e.name);
                // The light's type and the camera's texture belong to the full form only; they
                // have no place in the field tables and aren't compared.
                if (e.kind == Kind::Light) {
                    s.append(",\"type\":");
                    out.Str(platform::EnumName(static_cast<platform::Light*>(e.source.get())->type));
                } else if (e.kind == Kind::Camera) {
                    s.append(",\"texture\":");
                    out.Str(static_cast<platform::Camera*>(e.source.get())->targetTexture);
                }
            }
            // Must be read before Fields, which overwrites the stored values. "n" is the last
            // field of the animator table, so back() is the frame number.
            const int32_t lastChange = e.kind == Kind::Animator ? e.last.back() : 0;
            bool wrote = out.Fields(spec.fields, spec.count, now.data(), e.last, whole);
            if (e.kind == Kind::Animator) {
                auto* a = static_cast<platform::Animator*>(e.source.get());
                if (whole) {
                    s.append(",\"controller\":");
                    out.Str(a->controller);
                }
                // The change itself goes with a new frame number or a full entry, and is left out
                // while the animator has had none.
                if ((whole || e.last.back() != lastChange) && a->lastChange()) {
                    // Indexed by the change's kind, so the order has to follow that enum.
                    static const char* kinds[] = {"trigger", "reset", "bool", "float"};
                    const auto* change = a->lastChange();
                    s.append(",\"last\":[");
                    out.Str(kinds[int(change->kind)]);
                    s.push_back(',');
                    out.Str(change->name);
                    s.push_back(',');
                    out.Fixed(Quantize(change->value, 3), 3);
                    s.push_back(']');
                }
            }
            if (wrote || whole) {
                s.push_back('}');
                open = true;
                any = true;
                e.fresh = false;
            } else {
                s.resize(mark);
            }
        }
        if (open) s.push_back(']');
    }
    // A snapshot leaves the gone ids out, since it lists everything that remains. They are cleared
    // in both cases, because either message brings the reader up to date.
    if (!mGone.empty() && !all) {
        s.append(",\"gone\":[");
        for (size_t i = 0; i < mGone.size(); ++i) {
            if (i) s.push_back(',');
            out.Int(mGone[i]);
        }
        s.push_back(']');
        any = true;
    }
    mGone.clear();
    {
        const auto& fog = device.Service<platform::RenderWorld>().fog;
        const float v[] = {fog.enabled ? 1.0f : 0.0f, fog.color.r, fog.color.g, fog.color.b,
                           fog.startDistance, fog.endDistance, fog.density};
        int32_t q[std::size(v)];
        size_t at = 0;
        for (const auto& f : cFogFields)
            for (size_t i = 0; i < f.count; ++i, ++at) q[at] = Quantize(v[at], f.decimals);
        // mFog is empty until the first message, so the size test alone makes the fog go out then.
        const bool changed = mFog.size() != std::size(q) || !std::equal(q, q + std::size(q), mFog.begin());
        if (all || changed) {
            mFog.assign(q, q + std::size(q));
            // Fog is sent whole whenever any part of it changes. Fields needs somewhere to store
            // what it writes, and mFog already has the new values.
            std::vector<int32_t> scratch(std::size(q), 0);
            const size_t mark = s.size();
            s.append(",\"fog\":{");
            out.Fields(cFogFields, std::size(cFogFields), q, scratch, true);
            // Fields puts a comma before each field, and the text from the mark through the
            // opening brace is 8 characters long, so the unwanted comma sits at mark + 8.
            s.erase(mark + 8, 1);  // the first field's comma
            s.push_back('}');
            any = true;
        }
    }
    if (!any) return {};
    ++mSeq;
    std::string seq;
    Out{seq}.Int(int64_t(mSeq));
    s.insert(seqAt, seq);
    s.push_back('}');
    return s;
}

}  // namespace cabin::web
