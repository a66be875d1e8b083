// What `cabin check` finds in the trigger records beyond each file's own loading: two records
// with one id (the table would stop loading at the second), and a graph that loops without a
// wait through a light node whose scene object no scene holds (it would go straight on).
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "data/TelvoDataHandler.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "triggers/EffectNodes.h"
#include "triggers/TriggerData.h"

namespace {

namespace fs = std::filesystem;

// The ids of every trigger object in the folder's scenes and prefabs.
std::set<std::string> TriggerObjectIds(const fs::path& root) {
    std::set<std::string> ids;
    platform::ForEachComponent(root, "TriggerObject", [&](const fs::path&, const std::string&, const nlohmann::json& c) {
        if (auto id = c.find("_Id"); id != c.end() && id->is_string()) ids.insert(id->get<std::string>());
    });
    return ids;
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
                                                              "', the first is " + platform::PlaceInFile(it->second, "/Id") +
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
