#include "platform/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/FieldReader.h"
#include "platform/content/ObjectBuilder.h"
#include "platform/content/Registry.h"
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

Prefab::Prefab() : mDocument(std::make_unique<json>()) {}
Prefab::~Prefab() = default;

Resources::Resources(Runtime& runtime, fs::path root) : mRuntime(runtime), mRoot(std::move(root)) {}
Resources::~Resources() = default;

static bool SafeRelative(const std::string& path) { return !path.empty() && IsConfinedRelative(path); }

fs::path Resources::FileFor(const std::string& path) const {
    if (mRoot.empty() || !SafeRelative(path)) return {};
    std::error_code ec;
    for (const char* ext : {".json", ".xml", ".txt"}) {
        fs::path f = mRoot / (path + ext);
        if (fs::is_regular_file(f, ec)) return f;
    }
    fs::path exact = mRoot / path;
    if (fs::is_regular_file(exact, ec)) return exact;
    return {};
}

bool Resources::Exists(const std::string& path) const { return !FileFor(path).empty(); }

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
    if (auto it = mCache.find(path); it != mCache.end()) return it->second;
    const fs::path file = FileFor(path);
    if (file.empty()) return nullptr;

    static thread_local std::set<std::string> loading;  // guards against assets that refer in a circle
    if (loading.count(file.string())) {
        Log::Error(file.string() + ": /: circular asset reference");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::shared_ptr<Asset> asset;
    if (file.extension() != ".json") {
        auto text = std::make_shared<TextAsset>();
        text->text = buffer.str();
        asset = text;
    } else {
        json doc = json::parse(buffer.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error(file.string() + ": /: bad JSON or not an object");
            return nullptr;
        }
        if (doc.contains("type")) {
            const json& t = doc["type"];
            const AssetType* type = t.is_string() ? TypeRegistry::FindAsset(t.get<std::string>()) : nullptr;
            if (!type) {
                Log::Error(file.string() + ": /type: unknown record type " + t.dump());
                return nullptr;
            }
            auto record = type->make();
            loading.insert(file.string());
            try {
                LoadContext ctx(mRuntime, file.string());
                FieldReader reader(doc, "", ctx, {"type"});
                type->read(*record, reader);
                reader.Finish();
                if (!ctx.fixups().empty()) throw ContentError(ctx.fixups().front().jsonPath, "records cannot refer to scene objects");
            } catch (const ContentError& e) {
                loading.erase(file.string());
                Log::Error(file.string() + ": " + e.jsonPath() + ": " + e.what());
                return nullptr;
            }
            loading.erase(file.string());
            asset = record;
        } else {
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
    if (!root) {
        Log::Error(builder.error());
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
    auto prefab = Load<Prefab>(prefabPath);
    if (!prefab) {
        Log::Error("Prefab '" + prefabPath + "' couldn't be found in the resources.");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

Resources& Resources::Current() { return Runtime::Current()->GetResources(); }

}  // namespace platform
