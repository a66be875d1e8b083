// What `cabin check` finds in the state machines' scenes: a state the game enters that no state
// object stands for. A device would log "Missing state" there and stay where it was.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/IGameState.h"
#include "common/VRPlayerType.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentFile.h"
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "tutorial/ITutorialState.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game states each role's flow enters, its own moves and the other device's syncs alike.
const std::vector<GameState>& EnteredStates(VRPlayerType role) {
    // The two lists differ in one entry: the actor passes through ConnectToServer, the director
    // through HowToPlay. A state the flow gains must be added here too, or the check will not
    // notice that its object is missing.
    static const std::vector<GameState> actor = {GameState::Warning,        GameState::ConnectToServer, GameState::JoinRoom,
                                                 GameState::PreScenario,    GameState::ChooseScenario,  GameState::GameLoop,
                                                 GameState::EndGame,        GameState::Restart};
    static const std::vector<GameState> director = {GameState::Warning,     GameState::HowToPlay,      GameState::JoinRoom,
                                                    GameState::PreScenario, GameState::ChooseScenario, GameState::GameLoop,
                                                    GameState::EndGame,     GameState::Restart};
    return role == VRPlayerType::Director ? director : actor;
}

// Every step of the tutorial can be entered: its chain, the skip and the end.
std::vector<TutorialState> EnteredTutorialStates() {
    std::vector<TutorialState> states;
    // Counts through the enum's numbers, so it relies on the steps from Tut01_Requirements to
    // Tut_Complete having no gaps; a step declared outside that range goes unchecked.
    for (int i = static_cast<int>(TutorialState::Tut01_Requirements); i <= static_cast<int>(TutorialState::Tut_Complete); ++i)
        states.push_back(static_cast<TutorialState>(i));
    return states;
}

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, text that does not parse, such as the empty text of a file
    // that could not be opened, gives a discarded value. ObjectAt finds no objects in it.
    return json::parse(text.str(), nullptr, false);
}

// The object at "A/B/C" from the file's roots.
const json* ObjectAt(const json& doc, const std::string& path) {
    // Walks one level per name: for "A/B" the roots are searched for A, then A's children for B. A
    // name without a match, a level without a list or an empty path gives null. The result points
    // into doc, so doc must outlive it.
    const json* list = doc.is_object() && doc.contains("objects") ? &doc["objects"] : nullptr;
    const json* found = nullptr;
    std::stringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
        if (!list || !list->is_array()) return nullptr;
        found = nullptr;
        // The search does not stop at a hit: of two siblings with the same name, the later one is
        // taken.
        for (const json& o : *list)
            if (o.is_object() && o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
    }
    return found;
}

// What the components of the object and its active children stand for, as `Get` reads it.
template <class State, class Interface>
void CollectStates(const json& object, std::set<State>& states, State (Interface::*get)() const) {
    // An inactive object drops out with everything below it; one without an "active" entry counts
    // as active.
    if (!object.is_object() || !object.value("active", true)) return;
    for (const json& c : object.value("components", json::array())) {
        const platform::ComponentType* type = platform::TypeRegistry::FindComponent(c.value("type", ""));
        if (!type) continue;
        // The state a component stands for is known only to its class, so one is made, asked and
        // thrown away. Its fields are not filled from the JSON here, so the getter must give the
        // right answer on a freshly made object.
        const std::unique_ptr<platform::Component> made = type->make();
        if (auto* state = dynamic_cast<const Interface*>(made.get())) states.insert((state->*get)());
    }
    for (const json& child : object.value("children", json::array())) CollectStates(child, states, get);
}

// Keeps the order of the entered states: with Warning, JoinRoom and GameLoop entered and only
// JoinRoom held, the result is "Warning, GameLoop". An empty string means nothing is missing.
template <class State>
std::string Missing(const std::vector<State>& entered, const std::set<State>& held) {
    std::string list;
    for (State s : entered)
        if (!held.count(s)) list += (list.empty() ? "" : ", ") + platform::EnumName(s);
    return list;
}

std::string RefPath(const json& field) {
    // An absent, null or differently shaped reference reads as the empty path.
    return field.is_object() && field.contains("ref") && field["ref"].is_string() ? field["ref"].get<std::string>() : "";
}

std::vector<std::string> CheckStateObjects(platform::Runtime&, const fs::path& root) {
    std::vector<std::string> problems;
    platform::ForEachComponent(root, "StateMachine", [&](const fs::path& file, const std::string& pointer, const json& c) {
        // The callback receives just the component, so the file is read again to reach the object
        // its reference names.
        const json doc = ReadJson(file);
        for (auto [field, role, who] : {std::tuple{"_ActorStatesParent", VRPlayerType::Actor, "VR device"},
                                        std::tuple{"_DirectorStatesParent", VRPlayerType::Director, "Director's device"}}) {
            const std::string path = RefPath(c.value(field, json()));
            const json* parent = path.empty() ? nullptr : ObjectAt(doc, path);
            if (!parent) continue;  // no parent, or a dangling one: the loader reports it
            std::set<GameState> held;
            CollectStates(*parent, held, &IGameState::GetGameState);
            const std::string missing = Missing(EnteredStates(role), held);
            if (!missing.empty())
                problems.push_back(platform::ContentErrorLine(
                    file.string(), pointer + "/" + field,
                    "the " + std::string(who) + "'s states under '" + path + "' have no state object for " + missing +
                        ", which the game enters"));
        }
    });
    platform::ForEachComponent(root, "TutorialStateMachine", [&](const fs::path& file, const std::string& pointer, const json& c) {
        const json doc = ReadJson(file);
        // Cuts the component's pointer back to the object that holds it: "/objects/0/components/1"
        // becomes "/objects/0". The tutorial steps are looked for on that object and below it, not
        // under a referenced parent.
        const std::string objectPointer = pointer.substr(0, pointer.rfind("/components/"));
        const json object = doc.value(json::json_pointer(objectPointer), json());
        std::set<TutorialState> held;
        CollectStates(object, held, &ITutorialState::GetState);
        const std::string missing = Missing(EnteredTutorialStates(), held);
        if (!missing.empty())
            problems.push_back(platform::ContentErrorLine(
                file.string(), pointer,
                "the tutorial's steps below '" + object.value("name", std::string()) + "' have no state object for " +
                    missing + ", which the tutorial enters"));
    });
    return problems;
}

}  // namespace

CABIN_REGISTER_FOLDER_CHECK(CheckStateObjects);
