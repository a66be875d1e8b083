// Resources: the device's resource store over the content folder. Paths are relative to the
// folder and carry no extension ("Data/Environment/Cabin", "Prefabs/UI/DirectorViewUI").
// A path is read once: loading it again yields the same instance (the cache lives as long as
// the runtime). A JSON file with a registered "type" is a record; any other JSON object is a
// prefab; ".xml" and ".txt" files are text assets.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Runtime;
class GameObject;
class Transform;

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return mAssetPath; }
    template <class V>
    void Fields(V&) {}

private:
    friend class Resources;
    std::string mAssetPath;
};

class TextAsset final : public Asset {
public:
    std::string text;
};

class Prefab final : public Asset {
public:
    Prefab();
    ~Prefab() override;
    const std::string& file() const { return mFile; }
    const nlohmann::json& document() const { return *mDocument; }

private:
    friend class Resources;
    std::string mFile;
    std::unique_ptr<nlohmann::json> mDocument;
};

class Resources {
public:
    Resources(Runtime& runtime, std::filesystem::path root);
    ~Resources();

    template <class T>
    std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }
    // Every asset of type T in the folder (not below it), in file-name order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : LoadFolder(folder))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
    // nullptr when there is no such file (silently) or the file is broken (after logging).
    std::shared_ptr<Asset> LoadAsset(const std::string& path);
    std::vector<std::shared_ptr<Asset>> LoadFolder(const std::string& folder);
    bool Exists(const std::string& path) const;

    // A copy of the prefab under parent (or a root of the active scene); nullptr on failure.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const std::string& prefabPath, Transform* parent = nullptr);

    // Assets stay cached for the run, so that records keep their identity; nothing to free.
    void UnloadUnusedAssets() {}

    const std::filesystem::path& root() const { return mRoot; }
    static Resources& Current();

    // A broken content file, a missing asset or scene: logged as an error and counted, so that a
    // run which met one can end as failed.
    void ReportContentError(const std::string& line);
    int ContentErrors() const { return mContentErrors; }

private:
    std::filesystem::path FileFor(const std::string& path) const;

    Runtime& mRuntime;
    std::filesystem::path mRoot;
    std::map<std::string, std::shared_ptr<Asset>> mCache;
    std::set<std::string> mBroken;  // reported once; later loads give nothing, quietly
    int mContentErrors = 0;
};

}  // namespace platform
