/*
 * Turns content JSON into detached game objects in two passes. BuildObject walks the document
 * recursively and creates each object with its components and children, while references to other
 * objects gather in the shared LoadContext as fixups. Resolve then matches those fixups against
 * the finished tree. Problems found on the way are thrown as ContentError with a JSON pointer; the
 * two public builders catch them, store one line in mError and let the half-built tree be
 * destroyed.
 */
#include "platform/content/ObjectBuilder.h"

#include "platform/core/ConfinedPath.h"


#include <nlohmann/json.hpp>

#include "platform/content/ContentFile.h"
#include "platform/content/FieldReader.h"
#include "platform/content/Suggest.h"
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace platform {

using nlohmann::json;

namespace {

// Throws at the first key outside the allowed list, so a misspelt key is an error instead of being
// silently ignored. The caller must already know that j is an object.
void ExpectKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& path) {
    for (auto& [key, _] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) {
            std::vector<std::string> names(allowed.begin(), allowed.end());
            throw ContentError(path + "/" + key, "unknown object key '" + key + "', expected one of the object keys" +
                                                     DidYouMean(key, names));
        }
    }
}

// Resolves "Door/Frame/Handle" by matching the root name "Door" and handing "Frame/Handle" to that
// root's Transform. Without a slash the first root of that name wins. With one, a root lacking the
// rest of the path doesn't end the search, so a later root of the same name can still match.
GameObject* FindFromRoots(const std::vector<GameObject*>& roots, const std::string& target) {
    const size_t slash = target.find('/');
    const std::string head = target.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != head) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(target.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Asset> LoadContext::LoadAsset(const std::string& path, const std::string& jsonPath) {
    auto asset = mRuntime.GetResources().LoadAsset(path);
    if (!asset) {
        // Asked only after a failed load, to tell a missing file from one that is there but would
        // not load.
        if (!mRuntime.GetResources().Exists(path))
            throw ContentError(jsonPath, "missing asset '" + path + "', expected a file of the content folder");
        throw ContentError(jsonPath, "asset '" + path + "' is broken (its own error comes first), expected a loadable asset");
    }
    return asset;
}

std::unique_ptr<GameObject> ObjectBuilder::BuildObject(const json& j, const std::string& path, LoadContext& ctx) {
    if (!j.is_object()) throw ContentError(path, "found " + std::string(j.type_name()) + ", expected an object");
    ExpectKeys(j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"}, path);
    FieldReader header(j, path, ctx, {"components", "children"});
    std::string name;
    header("name", name);
    if (name.empty()) throw ContentError(path + "/name", "an object without a name, expected a \"name\"");
    // The slash separates the parts of a reference path, so FindFromRoots could never match a root
    // whose name contains one.
    if (name.find('/') != std::string::npos) throw ContentError(path + "/name", "a '/' in the name, expected a name without '/'");

    // The object is created with its name, which is why the name is read and checked before the
    // other header fields. The locals below hold the defaults, the tag's coming from the new
    // object itself.
    auto go = GameObject::MakeDetached(mRuntime, name);
    std::string tag = go->tag();
    int layer = 0;
    bool active = true;
    Vec3 position{0, 0, 0}, scale{1, 1, 1};
    Quat rotation = Math::Identity();
    header("tag", tag);
    header("layer", layer);
    header("active", active);
    header("position", position);
    header("rotation", rotation);
    header("scale", scale);
    if (layer < 0 || layer > 31) throw ContentError(path + "/layer", "layer " + std::to_string(layer) + ", expected 0 to 31");
    go->SetTag(tag);
    go->SetLayer(layer);
    // Set on the member directly, like mEnabled further down, so no setter logic runs on an object
    // that is still detached.
    go->mActiveSelf = active;
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(rotation);
    go->transform().SetLocalScale(scale);

    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) throw ContentError(path + "/components", "found " + std::string(it->type_name()) + ", expected a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& cj = (*it)[i];
            const std::string cpath = path + "/components/" + std::to_string(i);
            // The order of these tests matters: indexing a const json object with a key it lacks
            // is undefined behaviour, so contains() must come before cj["type"].
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw ContentError(cpath, "a component without a type, expected a \"type\" naming it");
            const std::string typeName = cj["type"].get<std::string>();
            const ComponentType* type = TypeRegistry::FindComponent(typeName);
            if (!type)
                throw ContentError(cpath + "/type", "unknown component type '" + typeName + "', expected a registered type" +
                                                        DidYouMean(typeName, TypeRegistry::ComponentNames()));
            auto component = type->make();
            FieldReader reader(cj, cpath, ctx, {"type", "enabled"});
            reader.SetOwner(typeName);
            bool enabled = true;
            reader("enabled", enabled);
            reader.Reserve({"type", "enabled"});
            // Runs the class's own Fields() declaration through the registry. The common keys are
            // handled before it, and Finish comes after it, once the declared fields have been
            // visited.
            type->read(*component, reader);
            reader.Finish();
            component->mEnabled = enabled;
            go->Attach(std::move(component), type->callbacks);  // detached: no lifecycle yet
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) throw ContentError(path + "/children", "found " + std::string(it->type_name()) + ", expected a list");
        for (size_t i = 0; i < it->size(); ++i) {
            // Each level of children adds a level of recursion here and two levels of JSON
            // nesting, a list and an object.
            auto child = BuildObject((*it)[i], path + "/children/" + std::to_string(i), ctx);
            // The parent pointer doesn't own; go owns the child through mChildren. The child's
            // pose was set while it had no parent, so PoseChanged has to follow the linking.
            child->mParent = go.get();
            child->transform().PoseChanged();
            go->mChildren.push_back(std::move(child));
        }
    }
    return go;
}

// Must run after every root is built, so a reference may point to an object that comes later in
// the document, and while the roots are still alive. The first fixup that fails ends the pass.
void ObjectBuilder::Resolve(LoadContext& ctx, const std::vector<GameObject*>& roots) {
    for (auto& fix : ctx.fixups()) {
        GameObject* target = FindFromRoots(roots, fix.target);
        if (!target)
            throw ContentError(fix.jsonPath, "dangling reference '" + fix.target + "', expected the path of an object in this file");
        if (!fix.apply(target))
            throw ContentError(fix.jsonPath, "'" + fix.target + "' has no " + fix.wanted + ", expected an object with one");
    }
}

// An empty "objects" list succeeds with an empty vector; nullopt means failure. mError isn't
// cleared on success, so error() is meaningful only after a failed call.
std::optional<std::vector<std::unique_ptr<GameObject>>> ObjectBuilder::BuildSceneFile(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    if (!mRuntime.ContentRoot().empty() && !ResolvesInside(mRuntime.ContentRoot(), file)) {
        // The place is written by hand as 1:1 because ContentErrorLine would read the very file
        // being refused.
        mError = fileName + ":1:1: a link to outside the content folder, expected a file inside it";
        return std::nullopt;
    }
    auto parsed = ParseContentFile(file, mRuntime.options().contentLimits, mError);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    LoadContext ctx(mRuntime, fileName);
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        if (!doc.is_object()) throw ContentError("", "found " + std::string(doc.type_name()) + ", expected an object with \"objects\"");
        ExpectKeys(doc, {"objects"}, "");
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) throw ContentError("/objects", "no list of objects, expected \"objects\": [...]");
        for (size_t i = 0; i < it->size(); ++i) roots.push_back(BuildObject((*it)[i], "/objects/" + std::to_string(i), ctx));
        // Borrowed pointers for the lookup only; roots keeps ownership.
        std::vector<GameObject*> raw;
        for (auto& r : roots) raw.push_back(r.get());
        Resolve(ctx, raw);
    } catch (const ContentError& e) {
        mError = ContentErrorLine(fileName, e.jsonPath(), e.what());
        return std::nullopt;
    } catch (const json::exception& e) {
        // The JSON library's exception carries no pointer into the document, so the error names
        // the document as a whole with an empty one.
        mError = ContentErrorLine(fileName, "", std::string("unreadable value (") + e.what() + "), expected content of the documented form");
        return std::nullopt;
    }
    return roots;
}

// The document itself is the root object, so pointers start at "" and a first child is
// "/children/0". References still begin with the root's own name, as in "Door/Handle".
std::unique_ptr<GameObject> ObjectBuilder::BuildPrefab(const json& document, const std::string& file) {
    LoadContext ctx(mRuntime, file);
    try {
        auto root = BuildObject(document, "", ctx);
        Resolve(ctx, {root.get()});
        return root;
    } catch (const ContentError& e) {
        mError = ContentErrorLine(file, e.jsonPath(), e.what());
        return nullptr;
    } catch (const json::exception& e) {
        mError = ContentErrorLine(file, "", std::string("unreadable value (") + e.what() + "), expected content of the documented form");
        return nullptr;
    }
}

}  // namespace platform
