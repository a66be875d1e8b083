// ObjectBuilder: makes objects from a scene or prefab document. Everything is built detached
// (no lifecycle calls) and every reference is resolved before the caller attaches the result,
// so a broken file loads nothing and reports one error: "<file>: <json path>: <what>".
//
// Object: {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//          "components": [{"type": "Name", <fields>...}], "children": [objects]}
// Scene file: {"objects": [objects]}. Prefab file: one object.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Runtime;
class GameObject;
class LoadContext;

class ObjectBuilder {
public:
    explicit ObjectBuilder(Runtime& runtime) : mRuntime(runtime) {}

    std::optional<std::vector<std::unique_ptr<GameObject>>> BuildSceneFile(const std::filesystem::path& file);
    std::unique_ptr<GameObject> BuildPrefab(const nlohmann::json& document, const std::string& file);
    const std::string& error() const { return mError; }

private:
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& j, const std::string& path, LoadContext& ctx);
    void Resolve(LoadContext& ctx, const std::vector<GameObject*>& roots);

    Runtime& mRuntime;
    std::string mError;
};

}  // namespace platform
