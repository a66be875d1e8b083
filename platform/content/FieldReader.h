// FieldReader: reads the author-set fields of one component, record or nested struct from its
// JSON object. Each class calls it through its Fields() declaration:
//     template <class V> void Fields(V& v) { Base::Fields(v); v("_DoorId", _DoorId); }
// A field absent from the file keeps its default. Faults throw ContentError with the JSON path;
// the loader turns that into one error line and loads nothing of the file.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Registry.h"
#include "platform/content/Suggest.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

namespace platform {

// A forward declaration is enough because LoadContext only holds a reference; LoadAsset, which
// uses the runtime, is defined in ObjectBuilder.cpp.
class Runtime;

// Keeps the place and the message apart: what() is the message alone, and ObjectBuilder joins both
// through ContentErrorLine. An empty path stands for the whole document.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string jsonPath, const std::string& message)
        : std::runtime_error(message), mPath(std::move(jsonPath)) {}
    const std::string& jsonPath() const { return mPath; }

private:
    std::string mPath;
};

// What one file's load shares: the runtime, and the references to resolve once every object
// of the file exists.
class LoadContext {
public:
    // The runtime is held by reference and has to outlive the context. One context serves one
    // load, since its fixups point into the objects of that load.
    LoadContext(Runtime& runtime, std::string file) : mRuntime(runtime), mFile(std::move(file)) {}
    Runtime& runtime() { return mRuntime; }
    const std::string& file() const { return mFile; }

    // A step put off until ObjectBuilder::Resolve, which calls apply with a non-null object.
    // Addresses captured in apply must stay valid until then. The text in wanted appears only when
    // apply returns false, so a step that cannot fail may leave it empty.
    struct Fixup {
        std::string jsonPath;
        std::string target;  // object path from a root of the file
        std::function<bool(GameObject*)> apply;  // false: the object lacks the wanted component
        std::string wanted;
    };
    void AddFixup(Fixup fixup) { mFixups.push_back(std::move(fixup)); }
    std::vector<Fixup>& fixups() { return mFixups; }
    // Does not return null: a missing or unloadable asset throws ContentError at jsonPath.
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::string& jsonPath);

private:
    Runtime& mRuntime;
    std::string mFile;
    std::vector<Fixup> mFixups;
};

// True for a type whose Fields() accepts a FieldReader; Read then treats it as a nested object.
// The word "class" in the parameter declares FieldReader, which is defined further down.
template <class T>
concept HasFieldList = requires(T& t, class FieldReader& r) { t.Fields(r); };

// A class that reads itself from its JSON object (a node graph); a shared_ptr field of it may
// then hold the object inline instead of {"asset": "path"}.
template <class T>
concept ReadsItsOwnContent = requires(T& t, const nlohmann::json& j, const std::string& path, LoadContext& c) {
    t.ReadContent(j, path, c);
};

// These traits steer the if constexpr chain in Read. They match the exact template only, so a
// class derived from std::vector does not count as a list.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::false_type {};

// Each Fields() call does two jobs: it fills the value if the key is present, and it records the
// name in mSeen. Finish then compares the object's keys with the recorded names, so it must run
// after Fields(). Faults leave by exception, which may leave the object being read half filled.
class FieldReader {
public:
    // The object is kept by reference and must outlive the reader. Names in ignored go straight
    // into mSeen, so Finish accepts them although no field declares them.
    FieldReader(const nlohmann::json& object, std::string path, LoadContext& context,
                std::set<std::string> ignored = {})
        : mObject(object), mPath(std::move(path)), mContext(context), mSeen(std::move(ignored)) {}

    // Names the loader keeps for itself on this object ("type", "enabled"): a class that declares
    // one would silently read the loader's value, so that is a programming error, reported.
    void Reserve(std::set<std::string> names) { mReserved = std::move(names); }

    template <class T>
    void operator()(const char* name, T& value) {
        // Tested before the lookup, so a clashing declaration is reported even when the file does
        // not use that key.
        if (mReserved.count(name))
            throw ContentError(mPath + "/" + name, "the class declares a field named '" + std::string(name) +
                                                       "', which is the loader's own key");
        // Recorded before the lookup, so a declared field that the file leaves out still counts as
        // known and can be suggested for a misspelt key.
        mSeen.insert(name);
        auto it = mObject.find(name);
        if (it == mObject.end()) return;
        Read(*it, value, mPath + "/" + name);
    }

    // A field with a check (FieldChecks.h), run on the value the file gave.
    template <class T, class Check>
        requires std::is_invocable_r_v<std::optional<std::string>, Check, const T&>
    void operator()(const char* name, T& value, Check check) {
        (*this)(name, value);
        // Without the key the value is still the class's default, which is not checked. For a Ref
        // field the check runs before Resolve has filled the reference, so it cannot judge the
        // target.
        if (!mObject.contains(name)) return;
        if (std::optional<std::string> problem = check(static_cast<const T&>(value)))
            throw ContentError(mPath + "/" + name, std::string(name) + " " + *problem);
    }

    // What the fields belong to ("TestProbe"), for messages.
    void SetOwner(std::string owner) { mOwner = std::move(owner); }

    // Every key of the object must have been a declared field.
    void Finish() const {
        for (auto& [key, _] : mObject.items()) {
            if (mSeen.count(key)) continue;
            std::vector<std::string> declared;
            // Reserved names sit in mSeen only so that the loader's keys pass; they are left out
            // of the suggestions because they are not fields of the class.
            for (const auto& name : mSeen)
                if (!mReserved.count(name)) declared.push_back(name);
            throw ContentError(mPath + "/" + key, "unknown field '" + key + "', expected a field of " +
                                                      (mOwner.empty() ? std::string("this object") : mOwner) +
                                                      DidYouMean(key, declared));
        }
    }

    template <class T>
    void Read(const nlohmann::json& j, T& value, const std::string& path) {
        using nlohmann::json;
        // bool comes first because it is also an integral type; in the next branch, true would be
        // refused as not an integer.
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail(path, "expected true or false", j);
            value = j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            // The JSON number must be written as an integer: 3 passes, 3.0 is refused.
            if (!j.is_number_integer()) Fail(path, "expected an integer", j);
            const long long v = j.get<long long>();
            // The upper bound is compared as unsigned so that the maximum of a 64-bit unsigned
            // type fits. The v > 0 guard is needed because -5 cast to unsigned would be huge and
            // wrongly refused. For a uint8_t field, 300 exceeds 255 and -1 is below 0, so both
            // fail with "from 0 to 255".
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                Fail(path, "expected an integer from " + std::to_string(static_cast<long long>(std::numeric_limits<T>::min())) +
                               " to " + std::to_string(static_cast<unsigned long long>(std::numeric_limits<T>::max())), j);
            value = static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) Fail(path, "expected a number", j);
            const double v = j.get<double>();
            // Written as a negated <= so that NaN, which fails every comparison, is refused too.
            // For a float field, 1e39 is refused because the largest float is about 3.4e38.
            if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<T>::max()))) Fail(path, "expected a number that fits a float", j);
            value = static_cast<T>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) Fail(path, "expected a string", j);
            value = j.get<std::string>();
        } else if constexpr (std::is_enum_v<T>) {
            if (j.is_number_integer()) {
                // Only a declared value: anything else would index past the enum's tables.
                using U = std::underlying_type_t<T>;
                const long long v = j.get<long long>();
                // The range test comes first because the cast could wrap: 256 in an enum over
                // uint8_t would become 0 and pass as a declared value. With a name table, the
                // number must also have a name that leads back to a value; without one, the range
                // is the only test.
                bool known = v >= static_cast<long long>(std::numeric_limits<U>::min()) &&
                             v <= static_cast<long long>(std::numeric_limits<U>::max());
                if constexpr (HasEnumNames<T>) known = known && EnumFromName<T>(EnumName(static_cast<T>(v))).has_value();
                if (!known) Fail(path, "expected one of " + EnumChoices<T>(), j);
                value = static_cast<T>(v);
            } else if (j.is_string()) {
                auto v = EnumFromName<T>(j.get<std::string>());
                if (!v) Fail(path, "expected one of " + EnumChoices<T>(), j);
                value = *v;
            } else {
                Fail(path, "expected one of " + EnumChoices<T>(), j);
            }
        } else if constexpr (std::is_same_v<T, Vec2>) {
            // The vector types are filled through the address of x, which relies on their floats
            // being adjacent and in x, y, z, w order.
            ReadFloats(j, &value.x, 2, 2, path);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            ReadFloats(j, &value.x, 3, 3, path);
        } else if constexpr (std::is_same_v<T, Vec4>) {
            ReadFloats(j, &value.x, 4, 4, path);
        } else if constexpr (std::is_same_v<T, Quat>) {
            Vec3 euler{};
            ReadFloats(j, &euler.x, 3, 3, path);  // Euler angles in degrees
            value = Math::Euler(euler);
        } else if constexpr (std::is_same_v<T, Color>) {
            // Alpha may be left out and is then 1, whatever the field's default was: [0.2, 0.4,
            // 0.6] gives (0.2, 0.4, 0.6, 1).
            float c[4] = {1, 1, 1, 1};
            ReadFloats(j, c, 3, 4, path);
            value = Color{c[0], c[1], c[2], c[3]};
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Fail(path, "expected a list", j);
            T out;
            // Sized once before any element is read, because ReadRef stores the address of out[i]
            // for later. Growing the list while reading would move the elements and leave those
            // addresses dangling; the move into value hands over the same storage. The file's list
            // replaces the default entries, it does not add to them.
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) Read(j[i], out[i], path + "/" + std::to_string(i));
            value = std::move(out);
        } else if constexpr (IsRef<T>::value) {
            ReadRef(j, value, path);
        } else if constexpr (IsSharedPtr<T>::value) {
            using A = typename T::element_type;
            if (j.is_null()) {
                value = nullptr;
                return;
            }
            // The "asset" key decides: an object without it is the inline content, one with it
            // falls through to the asset lookup below.
            if constexpr (ReadsItsOwnContent<A>) {
                if (j.is_object() && !j.contains("asset")) {
                    auto made = std::make_shared<A>();
                    made->ReadContent(j, path, mContext);
                    value = std::move(made);
                    return;
                }
            }
            // The order of the tests matters, since indexing a const json by an absent key is
            // undefined. The size test refuses extra keys beside "asset".
            if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() || j.size() != 1)
                Fail(path, "expected {\"asset\": \"path\"}", j);
            auto asset = mContext.LoadAsset(j["asset"].get<std::string>(), path);
            // LoadAsset has already thrown if nothing was loaded, so a null result here means the
            // asset exists but is not an A.
            auto typed = std::dynamic_pointer_cast<A>(asset);
            if (!typed) {
                const char* wanted = TypeRegistry::NameOf(typeid(A));
                throw ContentError(path, "asset '" + j["asset"].get<std::string>() + "' is of another type, expected " +
                                             (wanted ? std::string("a ") + wanted : std::string("an asset of the field's type")));
            }
            value = std::move(typed);
        } else if constexpr (HasFieldList<T>) {
            if (!j.is_object()) Fail(path, "expected an object", j);
            // The nested reader starts without reserved names or an owner, so a nested struct may
            // declare "type" itself, and its unknown-key message speaks of "this object". Its own
            // Finish is needed because the outer one sees only the outer keys.
            FieldReader nested(j, path, mContext);
            value.Fields(nested);
            nested.Finish();
        } else {
            static_assert(sizeof(T) == 0, "no content reader for this field type");
        }
    }

    LoadContext& context() { return mContext; }

    // A check on the object that this object's reference field names, run once every object of
    // the file exists; false fails the load with "'<target>' has no <wanted>".
    void RequireOfTarget(const char* refField, std::string wanted, std::function<bool(GameObject&)> check) {
        // An absent, null or malformed reference adds no check; ReadRef is what reports a
        // malformed one when the field is read. The path given to the fixup is that of the whole
        // object, not of the reference field.
        auto it = mObject.find(refField);
        if (it == mObject.end() || !it->is_object() || !it->contains("ref") || !(*it)["ref"].is_string()) return;
        LoadContext::Fixup fix;
        fix.jsonPath = mPath;
        fix.target = (*it)["ref"].get<std::string>();
        fix.wanted = std::move(wanted);
        fix.apply = [check = std::move(check)](GameObject* go) { return check(*go); };
        mContext.AddFixup(std::move(fix));
    }

private:
    // "found "big", expected an integer"; lists and objects are named, not printed (they may be
    // huge or deeply nested).
    [[noreturn]] static void Fail(const std::string& path, const std::string& expected, const nlohmann::json& j) {
        std::string found;
        if (j.is_array()) found = "a list";
        else if (j.is_object()) found = "an object";
        else found = j.dump();
        // Cuts to 57 characters plus "...", so the quoted value takes at most 60.
        if (found.size() > 60) found = found.substr(0, 57) + "...";
        throw ContentError(path, "found " + found + ", " + expected);
    }

    template <class E>
    static std::string EnumChoices() {
        if constexpr (HasEnumNames<E>) {
            std::string out;
            for (const auto& [v, name] : EnumNameTable<E>::values) out += (out.empty() ? "" : ", ") + std::string(name);
            return out;
        } else {
            return "the values of the list";
        }
    }

    // Writes at most maxCount floats, so out must have room for that many. Entries beyond the
    // list's length keep what the caller put there. A bad entry is reported at its own index, such
    // as "/position/1".
    void ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, const std::string& path) {
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
            Fail(path, "expected a list of " + std::to_string(minCount) + " numbers", j);
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) Fail(path + "/" + std::to_string(i), "expected a number", j[i]);
            const double v = j[i].get<double>();
            if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
                Fail(path + "/" + std::to_string(i), "expected a number that fits a float", j[i]);
            out[i] = static_cast<float>(v);
        }
    }

    template <class T>
    void ReadRef(const nlohmann::json& j, Ref<T>& value, const std::string& path) {
        if (j.is_null()) {
            value = nullptr;
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
            Fail(path, "expected {\"ref\": \"path/in/scene\"}", j);
        // The field's address is kept, not its value, so the object holding the field must not
        // move or die before Resolve. Until then the field keeps its default.
        Ref<T>* slot = &value;
        LoadContext::Fixup fix;
        fix.jsonPath = path;
        fix.target = j["ref"].get<std::string>();
        if constexpr (std::is_same_v<T, GameObject>) {
            // A target that exists is enough here and for Transform, so neither step can fail and
            // wanted stays empty.
            fix.apply = [slot](GameObject* go) { slot->Reset(go); return true; };
        } else if constexpr (std::is_same_v<T, Transform>) {
            fix.apply = [slot](GameObject* go) { slot->Reset(&go->transform()); return true; };
        } else {
            const char* wanted = TypeRegistry::NameOf(typeid(T));
            fix.wanted = wanted ? wanted : "the wanted component";
            // A target without the component gives false, which Resolve turns into an error naming
            // the wanted type.
            fix.apply = [slot](GameObject* go) {
                T* c = go->GetComponent<T>();
                slot->Reset(c);
                return c != nullptr;
            };
        }
        mContext.AddFixup(std::move(fix));
    }

    const nlohmann::json& mObject;
    std::string mPath;
    LoadContext& mContext;
    // Names accepted so far: the ignored ones and every field name offered through operator().
    std::set<std::string> mSeen;
    std::set<std::string> mReserved;
    std::string mOwner;
};

}  // namespace platform
