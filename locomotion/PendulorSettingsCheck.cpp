// What `cabin check` finds in the arm-swing walker's settings: a value that a game would refuse
// (with the setter's warning, keeping the default).
#include <nlohmann/json.hpp>

#include "locomotion/Pendulor.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentFile.h"

namespace {

// Cuts the ".0" that the JSON dump puts on whole numbers, so 45.0f reads "45" while 0.5f stays
// "0.5".
std::string Number(float v) {
    std::string text = nlohmann::json(v).dump();
    if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

// Walks the Pendulor components under the folder and holds their values against the table from
// Pendulor::CheckedSettings(), so names, limits and fallbacks are not repeated here.
std::vector<std::string> CheckPendulorSettings(platform::Runtime&, const std::filesystem::path& root) {
    std::vector<std::string> problems;
    platform::ForEachComponent(
        root, "Pendulor", [&](const std::filesystem::path& file, const std::string& pointer, const nlohmann::json& c) {
            for (const Pendulor::CheckedSetting& s : Pendulor::CheckedSettings()) {
                auto it = c.find(s.name);
                // A setting that is absent or not a number gives no problem line here.
                if (it == c.end() || !it->is_number()) continue;
                const float v = it->get<float>();
                // Both ends belong to the range: a value equal to min or max passes.
                if (v >= s.min && v <= s.max) continue;
                problems.push_back(platform::ContentErrorLine(
                    file.string(), pointer + "/" + s.name,
                    Number(v) + " is out of range (" + Number(s.min) + ".." + Number(s.max) + "); a game warns and keeps " +
                        Number(s.fallback)));
            }
        });
    return problems;
}

}  // namespace

CABIN_REGISTER_FOLDER_CHECK(CheckPendulorSettings);
