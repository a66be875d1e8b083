// cabin scene: the outline of an environment scene. Rooms are the scene's top objects that have
// a "Floor"; everything else is found by the components the level's author placed.
#include "app/SceneCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/ContentFolder.h"
#include "common/PlayerType.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "world/actor/ActorDeathTrigger.h"
#include "world/actor/DirectorCameraController.h"
#include "world/actor/EndingObjectGrabbable.h"
#include "world/ambience/OnGrabAnimate.h"
#include "world/ambience/OnGrabLight.h"
#include "world/ambience/OnGrabSetTrigger.h"
#include "world/doors/DoorObject.h"
#include "world/items/ItemObject.h"
#include "world/keys/KeyObject.h"

namespace cabin::app {

namespace {

using platform::GameObject;
using platform::Vec3;

// Two decimals, so differences under a centimetre or so vanish if units are metres, and a tiny
// negative such as -0.001 prints as -0.00.
std::string Fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
}
std::string Point(const Vec3& p) { return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + ")"; }
std::string Size(const Vec3& s) { return Fixed(s.x) + " x " + Fixed(s.y) + " x " + Fixed(s.z); }

// Columns padded to the widest entry of each, rows printed with two spaces of indent.
class Table {
public:
    // Rows may differ in length; Print works out the columns from whatever was added. Nothing is
    // printed until then, so a table can be counted first.
    void Row(std::vector<std::string> cells) { mRows.push_back(std::move(cells)); }
    bool empty() const { return mRows.empty(); }
    size_t size() const { return mRows.size(); }
    void Print(std::ostream& out) const {
        // The first pass finds the width of each column and the second prints, because a later row
        // may hold the widest cell. Widths are in bytes, so text outside ASCII can shift a column.
        std::vector<size_t> widths;
        for (auto& row : mRows)
            for (size_t i = 0; i < row.size(); ++i) {
                // A row longer than those before it adds new columns here, so the index below is
                // in range.
                if (widths.size() <= i) widths.push_back(0);
                widths[i] = std::max(widths[i], row[i].size());
            }
        for (auto& row : mRows) {
            std::string line = " ";
            for (size_t i = 0; i < row.size(); ++i) {
                line += " " + row[i];
                // The last cell is not padded, which avoids spaces at the end of the line. In a
                // column 5 wide, a cell of 2 characters gets 5 - 2 + 1 = 4 spaces, and the next
                // cell brings one more, so columns stand at least two spaces apart.
                if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 1, ' ');
            }
            out << line << "\n";
        }
    }

private:
    std::vector<std::vector<std::string>> mRows;
};

// Gathers one kind of component from below all the given roots, in the order of the roots. The
// pointers are not owned and are good only while the scene is loaded.
template <class T>
std::vector<T*> All(const std::vector<GameObject*>& roots) {
    std::vector<T*> found;
    for (GameObject* root : roots)
        for (T* c : root->GetComponentsInChildren<T>(true)) found.push_back(c);
    return found;
}

// The lock slots may hold null, and those are not counted: three slots with one empty give (2
// padlocks). Whether the door is locked is asked of the door itself and not worked out from that
// number.
std::string DoorState(const DoorObject& door) {
    std::string text = door.IsOpen ? "open" : "shut";
    size_t padlocks = 0;
    for (auto& lock : door._Locks)
        if (lock) ++padlocks;
    text += door.IsLocked() ? ", locked" : ", unlocked";
    text += padlocks == 0 ? " (no padlock)" : padlocks == 1 ? " (1 padlock)" : " (" + std::to_string(padlocks) + " padlocks)";
    return text;
}

// A missing handle is written in capitals so that it stands out in the outline. A missing area is
// plain text, and a missing knocker is not mentioned.
std::string DoorParts(const DoorObject& door) {
    std::vector<std::string> parts;
    if (door.IsFrontDoor()) parts.push_back("front door");
    parts.push_back(door._DoorGrabbable ? "handle" : "NO HANDLE");
    parts.push_back(door._DoorAreaShut ? "area" : "no area");
    if (door._KnockController) parts.push_back("knocker (" + door._KnockController->AudioId + ")");
    std::string text;
    for (auto& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

// What a trigger volume is for, from the components on its object.
std::string VolumeKind(const GameObject& go) {
    // The first match wins, so the order matters for an object with several of these components:
    // one with both a DoorAreaShut and a KnockController is listed as a door area.
    if (go.GetComponent<ActorDeathTrigger>()) return "death";
    if (go.GetComponent<EndingObjectGrabbable>()) return "exit";
    if (go.GetComponent<DoorAreaShut>()) return "door area";
    if (go.GetComponent<KnockController>()) return "knocker";
    if (go.GetComponent<DoorGrabbable>()) return "door handle";
    if (go.GetComponent<LockObject>()) return "padlock";
    if (go.GetComponent<OnGrabSetTrigger>()) return "grab part";
    if (go.GetComponent<OnGrabLight>()) return "lamp switch";
    return "trigger";
}

}  // namespace

// Loads the scene in a runtime of its own and writes one section after another to out. If the
// scene cannot be loaded it returns false with nothing written to out; the message goes to stderr.
bool PrintSceneOutline(const std::string& content, const std::string& sceneName, VRPlayerType role, std::ostream& out) {
    // Lives until the function returns, and with it the scene and every raw pointer used below.
    platform::Runtime rt({.name = "scene", .contentRoot = content, .echoLog = false});
    // The log's echo is off, so this listener is what brings errors to the user. They go to
    // stderr, which keeps them out of an outline sent to a file.
    rt.GetLog().SetListener([](const platform::LogEntry& e) {
        if (e.level == platform::LogLevel::Error) std::cerr << "[error] " << e.text << "\n";
    });
    // GameObject::Create below is not told which runtime to use, so the scope has to be in place
    // before it.
    platform::Runtime::Scope scope(rt);
    rt.GetSceneManager().CreateScene("Role");
    // The role is set before the scene is loaded, so that it is already there for anything that
    // asks for it during loading. Additive loading then keeps the Role scene next to the new one.
    GameObject::Create("Role")->AddComponent<PlayerType>()->SetType(role);
    platform::Scene* scene = rt.GetSceneManager().LoadScene(sceneName, platform::LoadSceneMode::Additive);
    if (!scene) {
        std::cerr << "cabin scene: the scene '" << sceneName << "' cannot be loaded from the content folder " << content
                  << " (its scenes: " << SceneList(content) << ")\n";
        return false;
    }
    // Taken from the loaded scene alone, so the Role object appears in no count or table.
    const std::vector<GameObject*> roots = scene->GetRootGameObjects();

    Table rooms;
    for (GameObject* root : roots) {
        // Only direct children with exactly this name count. If a root has several, the last one
        // is used.
        GameObject* floor = nullptr;
        for (auto& child : root->children())
            if (child->name() == "Floor") floor = child.get();
        auto* collider = floor ? floor->GetComponent<platform::Collider>() : nullptr;
        // The extent of a room is read from its floor's collider, so a root without one is not
        // listed as a room.
        if (!collider) continue;
        const platform::Bounds b = collider->bounds();
        // The floor plan in x and z; the height is left out. The counts cover what lies under this
        // root, so a door placed under another top object is in the Doors table but not in this
        // room's number.
        rooms.Row({root->name(), "x " + Fixed(b.min().x) + " .. " + Fixed(b.max().x),
                   "z " + Fixed(b.min().z) + " .. " + Fixed(b.max().z),
                   std::to_string(root->GetComponentsInChildren<DoorObject>(true).size()) + " doors",
                   std::to_string(root->GetComponentsInChildren<KeyObject>(true).size()) + " key places"});
    }
    // Printed after the loop because the heading needs the number of rooms found.
    out << sceneName << ": " << roots.size() << " top objects, " << rooms.size() << " rooms, seen by the "
        << (role == VRPlayerType::Actor ? "VR device" : "Director's device") << "\n";
    out << "Rooms\n";
    rooms.Print(out);

    Table doors;
    for (DoorObject* door : All<DoorObject>(roots))
        doors.Row({door->DoorId(), door->gameObject().Path(), DoorState(*door), DoorParts(*door)});
    out << "Doors\n";
    doors.Print(out);

    Table keys;
    // Counts the key places of each location for the heading, which is why the keys are gathered
    // before anything of this section is printed.
    std::map<KeyObject::Location, int> perArea;
    for (KeyObject* key : All<KeyObject>(roots)) {
        ++perArea[key->SpawnLocation];
        keys.Row({platform::EnumName(key->SpawnLocation), key->gameObject().Path(), Point(key->transform().position())});
    }
    out << "Key places (";
    // Walks all locations and not just the map's entries, so an area without key places shows as
    // 0. This relies on the enum running from 0 to cLocationCount - 1 without gaps.
    for (int area = 0; area < KeyObject::cLocationCount; ++area) {
        const auto location = static_cast<KeyObject::Location>(area);
        out << (area ? ", " : "") << platform::EnumName(location) << " " << perArea[location];
    }
    out << ")\n";
    keys.Print(out);

    Table items;
    for (auto* item : All<TelvoStudios::ItemSystem::ItemObject>(roots)) {
        if (item->gameObject().GetComponent<KeyObject>()) continue;  // listed as key places
        items.Row({platform::EnumName(item->GetItemType()), item->gameObject().Path(), Point(item->transform().position())});
    }
    out << "Items\n";
    items.Print(out);

    Table volumes;
    for (platform::Collider* c : All<platform::Collider>(roots)) {
        // Solid colliders such as walls and floors are passed over. VolumeKind then looks at the
        // collider's own object, not at its parents.
        if (!c->isTrigger()) continue;
        const platform::Bounds b = c->bounds();
        volumes.Row({VolumeKind(c->gameObject()), c->gameObject().Path(), Point(b.center), Size(b.size())});
    }
    out << "Volumes\n";
    volumes.Print(out);

    // Three kinds of row share this table, and the last column depends on the kind: group and
    // trigger name, a list of triggers, or the path of the light.
    Table grabs;
    for (auto* part : All<OnGrabSetTrigger>(roots))
        grabs.Row({"group part", part->gameObject().Path(),
                   (part->_TriggerGroup ? part->_TriggerGroup->GroupId() : std::string("NO GROUP")) + ": " + part->_TriggerName});
    for (auto* animate : All<OnGrabAnimate>(roots)) {
        std::string triggers;
        // Joined with commas, so triggers Open and Shake become Open, Shake. An animation without
        // triggers keeps its row with an empty last cell.
        for (auto& t : animate->Triggers) triggers += (triggers.empty() ? "" : ", ") + t;
        grabs.Row({"grab animation", animate->gameObject().Path(), triggers});
    }
    // A switch with no light attached is still listed, marked in capitals, and does not stop the
    // outline.
    for (auto* lamp : All<OnGrabLight>(roots))
        grabs.Row({"lamp switch", lamp->gameObject().Path(), lamp->light ? lamp->light->gameObject().Path() : "NO LIGHT"});
    out << "Grab reactions\n";
    grabs.Print(out);

    Table lights;
    for (auto* light : All<platform::Light>(roots))
        lights.Row({light->gameObject().Path(), "intensity " + Fixed(light->intensity), "range " + Fixed(light->range)});
    out << "Lights\n";
    lights.Print(out);

    Table cameras;
    // One row for each camera entry of each controller. An entry whose camera is not set keeps its
    // row, so the gap can be seen.
    for (auto* controller : All<DirectorCameraController>(roots))
        for (auto& camera : controller->directorCameras)
            cameras.Row({camera._Id, camera._LocationId, "act " + std::to_string(camera._ActNumber),
                         camera._Camera ? camera._Camera->gameObject().Path() : "NO CAMERA"});
    out << "Director cameras\n";
    cameras.Print(out);
    // True means that the scene was loaded and printed. Empty sections and missing references show
    // in the text but do not change the exit code.
    return true;
}

void AddSceneCommand(CLI::App& app) {
    struct Options {
        std::string content;
        std::string scene;
        std::string role = "actor";
    };
    // Shared with the callback, since CLI11 fills the fields after this function has returned.
    auto options = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("scene", "Print an environment scene as an outline: rooms, doors and locks, key "
                                                "places, items, volumes, grab reactions, lights and cameras.");
    AddContentOption(*cmd, options->content);
    cmd->add_option("--scene", options->scene, "Scene to outline (a file of <content>/Scenes)")->required();
    cmd->add_option("--role", options->role, "The device that loads it")
        ->check(CLI::IsMember({"actor", "director"}))
        ->capture_default_str();
    cmd->callback([options] {
        // The check on --role lets only the two words through, so whatever is not director is
        // actor.
        const VRPlayerType role = options->role == "director" ? VRPlayerType::Director : VRPlayerType::Actor;
        std::filesystem::path content;
        std::string error;
        // Without a content folder the reason is printed, the exit code is set to 1 and no runtime
        // is started.
        if (!FindContentFolder(options->content, content, error)) {
            std::cerr << error << "\n";
            SetExitCode(1);
            return;
        }
        SetExitCode(PrintSceneOutline(content.string(), options->scene, role, std::cout) ? 0 : 1);
    });
}

}  // namespace cabin::app
