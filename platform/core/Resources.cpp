/*
 * Turns content paths into shared assets and prefabs into scene objects. LoadAsset looks in the
 * cache, then among the paths known to be broken, then on disk, where the extension and the "type"
 * key decide between text, record and prefab. Instantiate builds a detached tree from a prefab's
 * document and only then hands it to a parent or a scene. Content faults are counted and logged
 * through ReportContentError.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/ContentFile.h"
#include "platform/content/FieldReader.h"
#include "platform/content/ObjectBuilder.h"
#include "platform/content/Registry.h"
#include "platform/content/Suggest.h"
#include "platform/core/ConfinedPath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

// The header only forward-declares json, so the members that create and free the document need to
// be defined here.
Prefab::Prefab() : mDocument(std::make_unique<json>()) {}
Prefab::~Prefab() = default;

Resources::Resources(Runtime& runtime, fs::path root) : mRuntime(runtime), mRoot(std::move(root)) {}
Resources::~Resources() = default;

static bool SafeRelative(const std::string& path) { return !path.empty() && IsConfinedRelative(path); }

static bool Confined(const fs::path& root, const fs::path& file) { return ResolvesInside(root, file); }

// The extensions are tried in order, so with Cabin.json and Cabin.txt side by side, "Cabin" gives
// the JSON file. The name as written comes last, which lets "Notes.txt" match as well. An empty
// result means not found or refused.
fs::path Resources::FileFor(const std::string& path) const {
    if (mRoot.empty() || !SafeRelative(path)) return {};
    std::error_code ec;
    fs::path found;
    for (const char* ext : {".json", ".xml", ".txt"}) {
        fs::path f = mRoot / (path + ext);
        if (fs::is_regular_file(f, ec)) {
            found = f;
            break;
        }
    }
    if (found.empty()) {
        fs::path exact = mRoot / path;
        if (fs::is_regular_file(exact, ec)) found = exact;
    }
    return found;
}

bool Resources::Exists(const std::string& path) const {
    const fs::path file = FileFor(path);
    return !file.empty() && Confined(mRoot, file);
}

void Resources::ReportContentError(const std::string& line) {
    ++mContentErrors;
    // Puts the line in this device's log even if another runtime is current.
    Runtime::Scope scope(mRuntime);
    Log::Error(line);
}

// A missing file is not remembered, so one added later will load; a broken one goes into mBroken
// and isn't read again.
std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    if (auto it = mCache.find(path); it != mCache.end()) return it->second;
    if (mBroken.count(path)) return nullptr;
    const fs::path file = FileFor(path);
    if (file.empty()) return nullptr;
    auto broken = [&](const std::string& line) {
        mBroken.insert(path);
        ReportContentError(line);
        return nullptr;
    };

    // FileFor's check sees only the relative path; a link on disk can still lead outside.
    if (!Confined(mRoot, file))
        return broken(file.string() + ":1:1: a link to outside the content folder, expected a file inside it");

    static thread_local std::set<std::string> loading;  // guards against assets that refer in a circle
    // The cache can't catch a circle, because a record enters it only after it is read. If A
    // refers to B and B back to A, the second request for A finds its file still in the set and
    // stops here.
    if (loading.count(file.string()))
        return broken(file.string() + ":1:1: /: circular asset reference, expected assets that do not refer back");
    std::shared_ptr<Asset> asset;
    if (file.extension() != ".json") {
        std::error_code ec;
        // Checked before the file is read into memory. If the size can't be obtained, file_size
        // returns the largest uintmax_t, so that case ends here too.
        if (fs::file_size(file, ec) > mRuntime.options().contentLimits.maxFileBytes)
            return broken(file.string() + ":1:1: file too large, expected at most " +
                          std::to_string(mRuntime.options().contentLimits.maxFileBytes) + " bytes");
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto text = std::make_shared<TextAsset>();
        text->text = buffer.str();
        asset = text;
    } else {
        std::string error;
        auto parsed = ParseContentFile(file, mRuntime.options().contentLimits, error);
        if (!parsed) return broken(error);
        json& doc = *parsed;
        if (!doc.is_object()) return broken(ContentErrorLine(file.string(), "", "found a " + std::string(doc.type_name()) +
                                                                                 ", expected an object (a record or a prefab)"));
        if (doc.contains("type")) {
            const json& t = doc["type"];
            const AssetType* type = t.is_string() ? TypeRegistry::FindAsset(t.get<std::string>()) : nullptr;
            if (!type) {
                const std::string name = t.is_string() ? t.get<std::string>() : t.dump();
                return broken(ContentErrorLine(file.string(), "/type",
                                               "unknown record type '" + name + "', expected a registered record type" +
                                                   DidYouMean(name, TypeRegistry::AssetNames())));
            }
            auto record = type->make();
            loading.insert(file.string());
            try {
                LoadContext ctx(mRuntime, file.string());
                FieldReader reader(doc, "", ctx, {"type"});
                reader.SetOwner(type->name);
                type->read(*record, reader);
                reader.Finish();
                // Thrown rather than returned, so that the handler below also takes the file out
                // of the set; only the first fixup is named.
                if (!ctx.fixups().empty())
                    throw ContentError(ctx.fixups().front().jsonPath, "a reference to a scene object, expected none in a record");
            } catch (const ContentError& e) {
                // The set is shared by every store on this thread; an entry left behind would make
                // a later load of the file look circular.
                loading.erase(file.string());
                return broken(ContentErrorLine(file.string(), e.jsonPath(), e.what()));
            }
            loading.erase(file.string());
            asset = record;
        } else {
            // Only the document is kept; mistakes inside a prefab come to light when Instantiate
            // builds it.
            auto prefab = std::make_shared<Prefab>();
            prefab->mFile = file.string();
            *prefab->mDocument = std::move(doc);
            asset = prefab;
        }
    }
    asset->mAssetPath = path;
    mCache[path] = asset;
    return asset;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadFolder(const std::string& folder) {
    std::vector<std::shared_ptr<Asset>> out;
    if (mRoot.empty() || !SafeRelative(folder)) return out;
    std::error_code ec;
    std::vector<std::string> stems;
    for (auto& entry : fs::directory_iterator(mRoot / folder, ec))
        if (entry.is_regular_file()) stems.push_back(entry.path().stem().string());
    // Directory order is unspecified, and unique drops only neighbours. Cabin.json and Cabin.txt
    // become one "Cabin", which loads the JSON file.
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    for (auto& stem : stems)
        if (auto a = LoadAsset(folder + "/" + stem)) out.push_back(std::move(a));
    return out;
}

GameObject* Resources::Instantiate(const Prefab& prefab, Transform* parent) {
    Runtime::Scope scope(mRuntime);
    ObjectBuilder builder(mRuntime);
    auto root = builder.BuildPrefab(prefab.document(), prefab.file());
    // A failed build isn't put in mBroken, so each attempt is reported and counted again.
    if (!root) {
        ReportContentError(builder.error());
        return nullptr;
    }
    GameObject* raw = root.get();
    if (parent) {
        parent->gameObject().AdoptChild(std::move(root));
    } else {
        SceneManager& sm = mRuntime.GetSceneManager();
        Scene* scene = sm.GetActiveScene();
        if (!scene) scene = sm.CreateScene("Untitled");
        scene->AddRoot(std::move(root));
    }
    return raw;
}

GameObject* Resources::Instantiate(const std::string& prefabPath, Transform* parent) {
    const bool broken = mBroken.count(prefabPath) > 0;
    auto prefab = Load<Prefab>(prefabPath);
    // Also true when the file is a record or a text, since the cast in Load then gives null.
    if (!prefab) {
        // A broken file has said what is wrong with it already.
        if (!broken && !mBroken.count(prefabPath)) ReportContentError("Prefab '" + prefabPath + "' couldn't be found in the resources.");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

// Needs a current runtime; unlike Random::Current, there is no fallback.
Resources& Resources::Current() { return Runtime::Current()->GetResources(); }

}  // namespace platform
