/*
 * Boils the logs of several devices down to one closing sentence. Each entry falls into one of
 * three groups: a warning whose start is in the list of usual ones is only counted, other warnings
 * and errors are counted and also named with their device, and the remaining levels are passed
 * over. Repeats of a named problem are folded into one mention with a multiplier.
 */
#include "app/play/LogVerdict.h"

#include <map>

#include "platform/core/Log.h"

namespace cabin::play {

namespace {
// The starts of the warnings a normal game gives: its keys, automatic scares, padlocks, the
// restart, the tutorial, the menu's pages, the well and a device leaving at the end.
constexpr const char* cUsual[] = {
    "registered keys", "spawning key ", "playing auto trigger ", "removing ", "trying to unlock with code ",
    "Item destroyed!", "resetting key data", "waiting for actor loaded:", "waiting for key register",
    "ActorMenu: Show Screen ", "ActorMenu: Hide Screen ", "waiting...", "TUTORIAL CONTROLLER: Activating Tutorial", "kill?",
    "kill kill kill", "on Disconnect", "TRIGGER CONTROLLER: Setting id", "ACTOR CONTROLLER: setting movement",
    "Quality Level: ", "Pendulor.verifySettings():: Fixed Timestep is set to ",
};
constexpr size_t cMostNamed = 5;
}  // namespace

// Matches only at the very start of the text, letter case included: "removing key" passes through
// the entry "removing ", while "not removing key" does not.
bool IsUsualNotice(const std::string& text) {
    for (const char* usual : cUsual)
        if (text.rfind(usual, 0) == 0) return true;
    return false;
}

std::string LogVerdict(const std::vector<std::pair<std::string, const platform::Logger*>>& devices) {
    size_t usual = 0, errors = 0, warnings = 0;
    std::map<std::string, int> named;  // "device: text" -> times, in the order of the names
    std::vector<std::string> order;
    for (const auto& [label, log] : devices) {
        // A device may come without a log; it then adds nothing to the verdict.
        if (!log) continue;
        for (const auto& entry : log->Entries()) {
            // Only warnings are excused this way. An error that begins with the same words still
            // counts as a problem.
            if (entry.level == platform::LogLevel::Warning && IsUsualNotice(entry.text)) {
                ++usual;
                continue;
            }
            if (entry.level != platform::LogLevel::Warning && entry.level != platform::LogLevel::Error) continue;
            (entry.level == platform::LogLevel::Error ? errors : warnings)++;
            // Level and device are part of the key, so the same text on two devices is named
            // twice, once for each.
            const std::string key =
                std::string(entry.level == platform::LogLevel::Error ? "error" : "warning") + " on the " + label + ": \"" + entry.text + "\"";
            // The map sorts by text, so the order of first appearance is kept separately; the
            // count is zero only the first time a key turns up.
            if (named[key]++ == 0) order.push_back(key);
        }
    }
    const std::string notices =
        usual == 0 ? std::string("no warnings") : std::to_string(usual) + " warning" + (usual == 1 ? " is" : "s are") +
                                                      " the game's usual notices";
    if (errors == 0 && warnings == 0) return "no problems (" + notices + ")";
    // These totals count entries, not distinct texts: one error logged three times gives "3
    // errors" here and a single mention with ×3 below.
    std::string out = std::to_string(errors) + " error" + (errors == 1 ? "" : "s") + " and " + std::to_string(warnings) +
                      " warning" + (warnings == 1 ? "" : "s") + " to read: ";
    for (size_t i = 0; i < order.size() && i < cMostNamed; ++i) {
        out += (i ? "; " : "") + order[i];
        if (named[order[i]] > 1) out += " ×" + std::to_string(named[order[i]]);
    }
    // With 7 distinct problems, 5 are named and this adds "and 2 more".
    if (order.size() > cMostNamed) out += "; and " + std::to_string(order.size() - cMostNamed) + " more (above)";
    return out + " (" + notices + ")";
}

}  // namespace cabin::play
