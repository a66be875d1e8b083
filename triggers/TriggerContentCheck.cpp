// What `cabin check` finds in the trigger records beyond each file's own loading: two records
// with one id (the table would stop loading at the second), and a graph that loops without a
// wait through a light node whose scene object no scene holds (it would go straight on).
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/TelvoDataHandler.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerData.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CollectTriggerObjectIds(const nlohmann::json& j, std::set<std::string>& ids) {
    if (j.is_object()) {
        auto type = j.find("type");
        auto id = j.find("_Id");
        if (type != j.end() && *type == "TriggerObject" && id != j.end() && id->is_string()) ids.insert(id->get<std::string>());
        for (const auto& [key, value] : j.items()) CollectTriggerObjectIds(value, ids);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectTriggerObjectIds(value, ids);
    }
}

// The ids of every trigger object in the folder's scenes and prefabs.
std::set<std::string> TriggerObjectIds(const fs::path& root) {
    std::set<std::string> ids;
    for (const char* folder : {"Scenes", "Prefabs"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            const auto j = nlohmann::json::parse(ReadText(it->path()), nullptr, false);
            if (!j.is_discarded()) CollectTriggerObjectIds(j, ids);
        }
    }
    return ids;
}

std::string Place(const fs::path& file, const std::string& pointer) {
    const auto at = platform::LineColumnAt(ReadText(file), platform::OffsetOfPointer(ReadText(file), pointer));
    return file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

std::vector<std::string> CheckTriggerRecords(platform::Runtime& device, const fs::path& root) {
    std::vector<std::string> problems;
    const std::string folder = TelvoDataHandler::Folder(TelvoDataHandler::DataType::Trigger);
    const std::set<std::string> objects = TriggerObjectIds(root);
    std::map<std::string, fs::path> firstWithId;
    for (const auto& record : device.GetResources().LoadAll<TriggerData>(folder)) {
        const fs::path file = root / (record->assetPath() + ".json");
        if (auto [it, added] = firstWithId.emplace(record->Id(), file); !added)
            problems.push_back(platform::ContentErrorLine(file.string(), "/Id",
                                                          "a second Trigger record has the id '" + record->Id() +
                                                              "', the first is " + Place(it->second, "/Id") +
                                                              "; the trigger table would stop loading here"));
        const auto& graph = record->Graph();
        if (!graph) continue;
        auto missingLight = [&](const platform::graph::Node& node) {
            auto* light = dynamic_cast<const LightNode*>(&node);
            return light && !objects.count(light->SceneObjectId);
        };
        const auto loop = graph->FindInstantLoop(
            [&](const platform::graph::Node& node) { return node.ContinuesAtOnce() || missingLight(node); });
        if (loop.empty()) continue;
        std::string chain;
        for (const auto& id : loop) chain += (chain.empty() ? "" : " -> ") + id;
        const auto& nodes = graph->nodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!missingLight(*nodes[i]) || std::find(loop.begin(), loop.end(), nodes[i]->id()) == loop.end()) continue;
            const auto* light = static_cast<const LightNode*>(nodes[i].get());
            problems.push_back(platform::ContentErrorLine(
                file.string(), "/Graph/nodes/" + std::to_string(i) + "/SceneObjectId",
                "no scene holds a trigger object '" + light->SceneObjectId + "', so light node '" + light->id() +
                    "' goes straight on and the connections loop back without a wait (" + chain + "), which would never end"));
            break;
        }
    }
    return problems;
}

}  // namespace

CABIN_REGISTER_FOLDER_CHECK(CheckTriggerRecords);
