/*
 * Runs the built cabin program as a separate process and judges content checking by its exit
 * status and printed text. A test that needs broken content copies the game's folder, writes or
 * alters files in the copy and points cabin at it, so the real content stays as it is. The
 * expected line and column of a mistake are worked out from the same text that was written, which
 * keeps the cases free of hand-counted positions. The same broken copies go to both check and play
 * where the two must agree, and the run command covers an error that is met later.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CabinProcess.h"
#include "platform/content/ContentFile.h"
#include "support/TempContent.h"

using testing_support::CabinRun;
using testing_support::RunCabin;

namespace {

namespace fs = std::filesystem;

// A copy of the game's content folder to break one file of.
struct ContentCopy {
    // Must stay declared before root: members are initialised in declaration order, and root's
    // initialiser calls temp.root().
    testing_support::TempContent temp;
    fs::path root = temp.root() / "content";
    // Without the recursive option fs::copy would take the files directly in the folder and leave
    // out the subfolders, such as Scenes and Data.
    ContentCopy() { fs::copy(testing_support::GameContent(), root, fs::copy_options::recursive); }
    fs::path Write(const std::string& relative, const std::string& text) {
        // An ofstream does not make missing folders. Folders that already exist are no error here.
        fs::create_directories((root / relative).parent_path());
        // Replaces the file if the copy already has it. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before a cabin process can read the
        // file.
        std::ofstream(root / relative) << text;
        return root / relative;
    }
};

// Builds the "file:line:column: " start of a problem line. The anchor must occur in the text, and
// its first occurrence counts: in the bad JSON case below, "tag" lies after two newlines and three
// spaces, and the position comes from that offset.
std::string Place(const fs::path& file, const std::string& text, const std::string& anchor) {
    const auto at = platform::LineColumnAt(text, text.find(anchor));
    return file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
}

}  // namespace

TEST(CheckCommand, TheGamesOwnContentHasNoProblems) {
    // The relative path works because RunCabin starts in the source folder by default, so this
    // checks the game's own files and not a copy.
    const auto r = RunCabin("check --content content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.Says("no problems")) << r.output;
}

// Each broken file gives its one precise line, from `check` and from `play` (which then starts
// nothing), and both fail.
TEST(CheckCommand, EachBrokenFileGivesItsOneLineFromCheckAndFromPlay) {
    struct Case {
        const char* name;
        const char* body;
        const char* anchor;  // where the line points: the first occurrence of this in the body
        const char* what;
    } cases[] = {
        {"bad JSON", "{\"objects\": [\n  {\"name\": \"Title\"\n   \"tag\": \"Player\"}\n]}\n", "\"tag\"",
         "bad JSON: unexpected string literal, expected ',' or '}'"},
        {"unknown field", "{\"objects\": [\n  {\"name\": \"Title\",\n   \"components\": [{\"type\": \"Text\", \"fontSzie\": 12}]}\n]}\n",
         "\"fontSzie\"",
         "/objects/0/components/0/fontSzie: unknown field 'fontSzie', expected a field of Text (did you mean 'fontSize'?)"},
        {"unknown type", "{\"objects\": [\n  {\"name\": \"Title\",\n   \"components\": [{\"type\": \"Txet\"}]}\n]}\n", "\"type\"",
         "/objects/0/components/0/type: unknown component type 'Txet', expected a registered type (did you mean 'Text'?)"},
        {"wrong value type", "{\"objects\": [\n  {\"name\": \"Title\",\n   \"components\": [{\"type\": \"Text\",\n     \"fontSize\": \"big\"}]}\n]}\n",
         "\"fontSize\"", "/objects/0/components/0/fontSize: found \"big\", expected an integer"},
        {"dangling reference",
         "{\"objects\": [\n  {\"name\": \"StartUp\",\n   \"components\": [{\"type\": \"ActorDirectorManager\",\n"
         "     \"_StateMachine\": {\"ref\": \"GameFlow\"}}]}\n]}\n",
         "\"_StateMachine\"",
         "/objects/0/components/0/_StateMachine: dangling reference 'GameFlow', expected the path of an object in this file"},
        {"missing asset", "{\"objects\": [\n  {\"name\": \"Title\",\n   \"components\": [{\"type\": \"Text\", \"font\": {\"asset\": \"Fonts/Gothic\"}}]}\n]}\n",
         "\"font\"", "/objects/0/components/0/font: missing asset 'Fonts/Gothic', expected a file of the content folder"},
    };
    // A fresh copy for each case keeps earlier broken files out, which the count of exactly one
    // problem below depends on.
    for (const auto& c : cases) {
        ContentCopy copy;
        const auto file = copy.Write("Scenes/Broken.json", c.body);
        // The closing newline pins the end of the message too: extra words after the expected text
        // would fail the case.
        const std::string line = Place(file, c.body, c.anchor) + c.what + "\n";

        // The command goes through a shell, so the quotes keep a folder path with spaces together
        // as one argument.
        const auto check = RunCabin("check --content '" + copy.root.string() + "'");
        EXPECT_EQ(check.exitCode, 1) << c.name << "\n" << check.output;
        EXPECT_TRUE(check.Says(line)) << c.name << "\n" << line << check.output;
        // One mistake must be reported once, with no follow-up problems caused by it.
        EXPECT_TRUE(check.Says("check: 1 problem in ")) << c.name << "\n" << check.output;

        const auto play = RunCabin("play --content '" + copy.root.string() + "'");
        EXPECT_EQ(play.exitCode, 1) << c.name << "\n" << play.output;
        EXPECT_TRUE(play.Says(line)) << c.name << "\n" << line << play.output;
        EXPECT_FALSE(play.Says(" shows ")) << c.name << ": a device started\n" << play.output;
    }
}

// A broken record is found even though no scene names it yet; its line names the record file.
TEST(CheckCommand, RecordsAndPrefabsAreCheckedToo) {
    ContentCopy copy;
    const std::string record = "{\n  \"type\": \"EnvironmentDta\"\n}\n";
    const auto recordFile = copy.Write("Data/Environment/Spare.json", record);
    const std::string prefab = "{\"name\": \"Spare\",\n \"components\": [{\"type\": \"Text\", \"text\": 3}]}\n";
    const auto prefabFile = copy.Write("Prefabs/Spare.json", prefab);
    const auto r = RunCabin("check --content '" + copy.root.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Says(Place(recordFile, record, "\"type\"") +
                       "/type: unknown record type 'EnvironmentDta', expected a registered record type (did you mean 'EnvironmentData'?)"))
        << r.output;
    // The search is case-sensitive, so the anchor passes over the value "Text" and finds the key
    // "text". The pointer starts at /components because a prefab file is itself one object, with
    // no objects list around it.
    EXPECT_TRUE(r.Says(Place(prefabFile, prefab, "\"text\"") + "/components/0/text: found 3, expected a string")) << r.output;
    // A number the game could never mean is a problem, not a value.
    const std::string trigger = "{\n  \"type\": \"TriggerData\", \"Id\": \"Spare\",\n  \"Cooldown\": -2147483649\n}\n";
    // The cooldown is one below the smallest 32-bit integer, -2147483648, so it would not fit an
    // int. The message shows it rounded to six significant digits.
    const auto triggerFile = copy.Write("Data/Trigger/Spare.json", trigger);
    const auto again = RunCabin("check --content '" + copy.root.string() + "'");
    EXPECT_TRUE(again.Says(Place(triggerFile, trigger, "\"Cooldown\"") + "/Cooldown: Cooldown must be from 0 to 3600, found -2.14748e+09"))
        << again.output;
    // This looks at the first run, made before the trigger record was written, so the count is 2
    // although the copy now holds three broken files.
    EXPECT_TRUE(r.Says("check: 2 problems in ")) << r.output;
}

// A content error met after start-up (a scene the start scene names that is not there) fails
// the run instead of ending it as a success.
TEST(CheckCommand, AContentErrorAfterStartUpFailsTheRun) {
    ContentCopy copy;
    std::ifstream in(copy.root / "Scenes/Start.json");
    // The extra parentheses round the first iterator stop the line from being parsed as a function
    // declaration.
    std::string start((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"_ActorPlaySetScene\": \"ActorPlaySet\"";
    // Stops the test with a clear failure if the start scene's wording changes; replace() would
    // throw on a position that was not found.
    ASSERT_NE(start.find(from), std::string::npos);
    start.replace(start.find(from), from.size(), "\"_ActorPlaySetScene\": \"ActorPlaySett\"");
    copy.Write("Scenes/Start.json", start);
    testing_support::TempContent userData;
    const auto r = RunCabin("run --content '" + copy.root.string() + "' --scene Start --frames 900 --user-data '" +
                            userData.root().string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.Says("Scene 'ActorPlaySett' couldn't be loaded because it has not been added to the build settings"))
        << r.output;
    // The frame number is left out of the expectation, so a change in how long start-up takes does
    // not break the test.
    EXPECT_TRUE(r.Says("run: stopped at frame ")) << r.output;
}

// Content whose files each load but which would go wrong in a game: check names the place, and
// play refuses to start on it rather than crash or run out of memory later.
TEST(CheckCommand, ContentThatWouldGoWrongInAGameIsFoundByCheckAndStopsPlay) {
    // The unfinished beginning of a trigger record, ending after its first node. Each trigger case
    // adds its other nodes, the connections and the closing brackets. The start node is number 0,
    // so the first node a case adds is /Graph/nodes/1.
    const std::string trigger = R"({"type": "TriggerData", "Id": "HallFlicker", "LocationId": "Cabin_Hall",
  "Name": "Flickering Hall", "Cooldown": 8, "Graph": {"nodes": [
    {"id": "start", "type": "StartNode"},)";
    struct Case {
        const char* name;
        std::string file, body;
        std::string anchor;  // the line points at the first occurrence of this in the body
        std::string what;
        std::string alsoSays = "";
        std::string from = "";  // with no body: the game's own file, with this replaced by the anchor
        bool atPointer = false;  // the line points at the JSON pointer its text starts with, not the anchor
    };
    // In the timer case a.Exit leads to a and to b, and b leads back to a, so one run of a becomes
    // two, then four. Its anchor stops inside the third connection, number 2 counted from zero.
    // The cases without a body insert text that ends in a comma, so the file stays valid JSON: a
    // step or state is made inactive, which counts as missing.
    const std::vector<Case> cases = {
        {"a loop through a light whose object is missing", "Data/Trigger/HallFlicker.json",
         trigger + R"(
    {"id": "flicker", "type": "LightNode", "SceneObjectId": "nope", "UseFlicker": true, "FlickerTime": 3},
    {"id": "again", "type": "ResetNode", "ObjectId": "hall_lamp"}],
  "connections": [{"from": "start.Exit", "to": "flicker.Enter"}, {"from": "flicker.Exit", "to": "again.Enter"},
                  {"from": "again.Exit", "to": "flicker.Enter"}]}})",
         "\"SceneObjectId\"",
         "/Graph/nodes/1/SceneObjectId: no scene holds a trigger object 'nope', so light node 'flicker' goes straight "
         "on and the connections loop back without a wait (flicker -> again -> flicker), which would never end"},
        {"a timer that fans out into a loop", "Data/Trigger/HallFlicker.json",
         trigger + R"(
    {"id": "a", "type": "TimerNode", "_WaitTime": 0}, {"id": "b", "type": "TimerNode", "_WaitTime": 0}],
  "connections": [{"from": "start.Exit", "to": "a.Enter"}, {"from": "a.Exit", "to": "a.Enter"},
                  {"from": "a.Exit", "to": "b.Enter"}, {"from": "b.Exit", "to": "a.Enter"}]}})",
         "{\"from\": \"a.Exit\", \"to\": \"b",
         "/Graph/connections/2: the connections from a.Exit to a and to b both lead back to a, so what the graph has "
         "running doubles each time round"},
        {"two trigger records with one id", "Data/Trigger/HallFlicker.json",
         trigger + R"(
    {"id": "end", "type": "EndNode"}], "connections": [{"from": "start.Exit", "to": "end.Enter"}]}})",
         "\"Id\"", "", "a second Trigger record has the id 'BooksFall', the first is "},
        {"a walker's setting out of range", "Scenes/ActorPlaySet.json", "",
         "\"armSwingBothControllersCoefficient\": 12, ",
         "/objects/0/children/1/children/1/components/0/armSwingBothControllersCoefficient: 12 is out of "
         "range (0..10); a game warns and keeps 1",
         "", "\"raycastGroundLayerMask\": 768,"},
        {"a tutorial step missing", "Scenes/ActorPlaySet.json", "", "\"active\": false, ",
         "/objects/2/children/0/components/0: the tutorial's steps below 'Steps' have no state object for "
         "Tut01_Requirements, which the tutorial enters",
         "", "\"name\": \"Tut01_Requirements\",", true},
        {"a game state missing", "Scenes/Start.json", "", "\"active\": false, ",
         "/objects/3/components/0/_ActorStatesParent: the VR device's states under 'GameFlow/ActorStates' have no "
         "state object for PreScenario, which the game enters",
         "", "\"name\": \"Actor_PreScenario\",", true},
    };
    for (const auto& c : cases) {
        ContentCopy copy;
        std::string body = c.body;
        if (body.empty()) {
            std::ifstream in(copy.root / c.file);
            body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            ASSERT_NE(body.find(c.from), std::string::npos) << c.name;
            // Puts the anchor in front of the text found and keeps that text, so this is an
            // insertion.
            body.replace(body.find(c.from), c.from.size(), c.anchor + c.from);
        }
        // The first "HallFlicker" (11 letters) in the body is the Id's value, so the record takes
        // the id of the game's own BooksFall record while its file name stays different.
        if (std::string(c.name) == "two trigger records with one id") body.replace(body.find("HallFlicker"), 11, "BooksFall");
        const auto file = copy.Write(c.file, body);
        // For the duplicate id the text is empty, so this line holds just the position; the
        // wording is checked through alsoSays.
        std::string line = Place(file, body, c.anchor) + c.what;
        if (c.atPointer) {
            // The problem is reported at the parent's component or field, not where the inactive
            // object was edited, so searching for the inserted text would give the wrong place.
            // The pointer is the part of the message before the first ": ", such as
            // /objects/2/children/0/components/0, looked up in the altered body.
            const auto at = platform::LineColumnAt(body, platform::OffsetOfPointer(body, c.what.substr(0, c.what.find(": "))));
            line = file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + c.what;
        }
        const auto check = RunCabin("check --content '" + copy.root.string() + "'");
        EXPECT_EQ(check.exitCode, 1) << c.name << "\n" << check.output;
        EXPECT_TRUE(check.Says(line)) << c.name << "\n" << line << "\n" << check.output;
        if (!c.alsoSays.empty()) {
            const std::string first = (copy.root / "Data/Trigger/BooksFall.json").string() + ":3:";
            EXPECT_TRUE(check.Says(c.alsoSays + first)) << c.name << "\n" << check.output;
        }
        const auto play = RunCabin("play --content '" + copy.root.string() + "' --no-record");
        EXPECT_EQ(play.exitCode, 1) << c.name << "\n" << play.output;
        EXPECT_TRUE(play.Says(line)) << c.name << "\n" << line << "\n" << play.output;
        EXPECT_FALSE(play.Says(" shows ")) << c.name << ": a device started\n" << play.output;
    }
}

TEST(CheckCommand, FieldsListsWhatAComponentTakes) {
    const auto r = RunCabin("check --fields Text");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The pieces are looked for one by one, so their order and the spacing between them are free.
    // The space after "font" keeps "fontSize" from passing for the font field.
    for (const char* line : {"Text (component", "fontSize", "integer, default 14", "font ", "{\"asset\": \"Data/...\"}"})
        EXPECT_TRUE(r.Says(line)) << line << "\n" << r.output;
    const auto typo = RunCabin("check --fields Txet");
    EXPECT_EQ(typo.exitCode, 1);
    EXPECT_TRUE(typo.Says("cabin check: no component or record type 'Txet' (did you mean 'Text'?)")) << typo.output;
}
