/*
 * Checks the record tables that TelvoDataHandler keeps for the current device. The fixture writes
 * small JSON records into a temporary content folder and makes a device reading from it current; a
 * test then calls LoadData for a type and reads the result back through the lookups. LoadData has
 * to come before any lookup by id, since a type that was never loaded is reported as an error.
 * Many tests therefore look at the device's log as well as at the returned values.
 */
#include <gtest/gtest.h>

#include "data/AudioData.h"
#include "data/EnvironmentData.h"
#include "data/TelvoDataHandler.h"
#include "triggers/TriggerData.h"
#include "triggers/TriggerMapData.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;
using DataType = TelvoDataHandler::DataType;

namespace {

// The constructor body runs after the members are made, so the device exists before these files
// do. That works because records are read when a test calls LoadData, which also lets a test add
// files of its own first.
struct DataHandler : ::testing::Test {
    DataHandler() {
        content.Write("Data/Trigger/Flicker.json", R"({"type": "TriggerData", "Id": "Flicker", "Name": "Flicker",
                                                      "LocationId": "Kitchen", "Cooldown": 8})");
        // Fog and fog differ only in case. The second has a file name of its own, because on a
        // file system that ignores case fog.json would overwrite Fog.json.
        content.Write("Data/Trigger/Fog.json", R"({"type": "TriggerData", "Id": "Fog", "IsFinalTrigger": true})");
        content.Write("Data/Trigger/fog_lower.json", R"({"type": "TriggerData", "Id": "fog"})");
        content.Write("Data/Trigger/Nameless.json", R"({"type": "TriggerData", "Id": ""})");
        content.Write("Data/TriggerMap/CabinMap.json", R"({"type": "TriggerMapData", "Id": "CabinMap", "Name": "Cabin"})");
        // The map is referred to by its asset path without the extension, the triggers by their
        // ids.
        content.Write("Data/Environment/Cabin.json", R"({"type": "EnvironmentData", "_Id": "Cabin", "_SceneName": "Cabin",
                        "_TriggerMap": {"asset": "Data/TriggerMap/CabinMap"}, "Triggers": ["Flicker", "Fog"]})");
        // A record of another class in the folder is not an environment.
        content.Write("Data/Environment/Stray.json", R"({"type": "AudioData", "_Id": "Stray"})");
    }
    std::vector<std::string> Ids(DataType type) { return TelvoDataHandler::GetDataIds(type); }

    // The order of these three matters: the device needs the folder's root and the scope needs the
    // device. They are destroyed in reverse, so the scope ends first and the folder goes last.
    TempContent content;
    Runtime rt{{.name = "t", .contentRoot = content.root(), .echoLog = false}};
    Runtime::Scope scope{rt};
};

}  // namespace

TEST_F(DataHandler, ReloadingATypeKeepsEveryRecordOnceAndTheSameInstances) {
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    auto before = TelvoDataHandler::GetData(DataType::Trigger);
    std::shared_ptr<ITelvoData> flicker = TelvoDataHandler::GetDataById(DataType::Trigger, "Flicker");

    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    auto after = TelvoDataHandler::GetData(DataType::Trigger);

    // Three loads of the same four files must still give four records, not twelve.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after, before);  // element by element, the same objects
    EXPECT_EQ(TelvoDataHandler::GetDataById(DataType::Trigger, "Flicker"), flicker);
    // A change made through one caller's record is seen by every other caller.
    auto typed = TelvoDataHandler::GetDataById<TriggerData>(DataType::Trigger, "Flicker");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->LocationId, "Kitchen");
    EXPECT_FLOAT_EQ(typed->Cooldown, 8.0f);
    // Flicker.json has no Description, so this is the text a record holds when its file does not
    // set one.
    EXPECT_EQ(typed->Description, "Trigger Description");
    // The addresses are compared: the table holds the very object the resource store gives for
    // that path, not a copy of it.
    EXPECT_EQ(typed.get(), rt.GetResources().Load<TriggerData>("Data/Trigger/Flicker").get());
    // Load order is the store's (file names in order).
    EXPECT_EQ(Ids(DataType::Trigger), (std::vector<std::string>{"Flicker", "Fog", "", "fog"}));
}

TEST_F(DataHandler, IdsAreExactAndTheEmptyIdIsAnId) {
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    EXPECT_TRUE(TelvoDataHandler::DataExists(DataType::Trigger, "Fog"));
    EXPECT_TRUE(TelvoDataHandler::DataExists(DataType::Trigger, "fog"));
    EXPECT_NE(TelvoDataHandler::GetDataById(DataType::Trigger, "Fog"), TelvoDataHandler::GetDataById(DataType::Trigger, "fog"));
    // Matches neither Fog nor fog, so case is not ignored as a fallback either.
    EXPECT_FALSE(TelvoDataHandler::DataExists(DataType::Trigger, "FOG"));
    EXPECT_TRUE(TelvoDataHandler::DataExists(DataType::Trigger, ""));
    // An empty id finds the nameless record; it does not stand for "no id given".
    EXPECT_NE(TelvoDataHandler::GetDataById(DataType::Trigger, ""), nullptr);
    EXPECT_EQ(rt.GetLog().Entries().size(), 0u);
}

TEST_F(DataHandler, ATypeNeverLoadedHasNothingAndLookupsSaySo) {
    EXPECT_TRUE(TelvoDataHandler::GetData(DataType::QuizQuestion).empty());
    EXPECT_FALSE(TelvoDataHandler::DataExists(DataType::QuizQuestion, "Q1"));
    EXPECT_EQ(rt.GetLog().Entries().size(), 0u);  // asking whether is not an error

    // GetData made no table: the type still counts as never loaded.
    EXPECT_EQ(TelvoDataHandler::GetDataById(DataType::QuizQuestion, "Q1"), nullptr);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "TelvoDataHandler.GetDataById: the data type QuizQuestion was never loaded."));
    EXPECT_TRUE(Ids(DataType::QuizQuestion).empty());
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "TelvoDataHandler.GetDataIds: the data type QuizQuestion was never loaded."));

    // Once the type is loaded, a failed lookup still returns null but logs another message, so the
    // log tells a missing table from a missing record.
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    EXPECT_EQ(TelvoDataHandler::GetDataById(DataType::Trigger, "Nothing"), nullptr);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "TelvoDataHandler.GetDataById: no Trigger record has the id 'Nothing'."));
}

TEST_F(DataHandler, AnEmptyOrMissingFolderLeavesTheTypeLoadedButEmpty) {
    TelvoDataHandler::LoadData<AudioData>(DataType::Audio);  // no Data/Audio folder
    EXPECT_TRUE(TelvoDataHandler::GetData(DataType::Audio).empty());
    // GetDataIds logs an error for a type that was never loaded. The empty log below therefore
    // shows that the load made a table, even with nothing to put in it.
    EXPECT_TRUE(Ids(DataType::Audio).empty());
    EXPECT_EQ(rt.GetLog().Entries().size(), 0u);  // loaded, unlike a type never asked for
}

TEST_F(DataHandler, EnvironmentsReferToTheirTriggerMapRecord) {
    TelvoDataHandler::LoadData<EnvironmentData>(DataType::Environment);
    // The stray record is skipped with an error and the load goes on, unlike a duplicate id, which
    // stops it.
    EXPECT_EQ(Ids(DataType::Environment), (std::vector<std::string>{"Cabin"}));
    auto cabin = TelvoDataHandler::GetDataById<EnvironmentData>(DataType::Environment, "Cabin");
    ASSERT_NE(cabin, nullptr);
    EXPECT_EQ(cabin->SceneName(), "Cabin");
    // Triggers stay plain id strings and need no loaded trigger table; none is loaded in this
    // test.
    EXPECT_EQ(cabin->Triggers, (std::vector<std::string>{"Flicker", "Fog"}));
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "TelvoDataHandler.LoadData: Data/Environment/Stray in Data/Environment "
                                                      "is not of the record type EnvironmentData; skipped."));
    ASSERT_NE(cabin->TriggerMap(), nullptr);
    // The TriggerMap type was never loaded through the handler here. The reference is resolved all
    // the same, to the object the resource store holds for that path.
    EXPECT_EQ(cabin->TriggerMap().get(), rt.GetResources().Load<TriggerMapData>("Data/TriggerMap/CabinMap").get());
    EXPECT_EQ(cabin->TriggerMap()->Name, "Cabin");
}

// The error names both files, so the author can tell which to rename.
TEST_F(DataHandler, ASecondRecordWithAnIdStopsTheLoadThere) {
    // Flicker2.json sorts directly after Flicker.json, so the duplicate is met as the second file,
    // before Fog.json.
    content.Write("Data/Trigger/Flicker2.json", R"({"type": "TriggerData", "Id": "Flicker"})");
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    // The first record with the id stays, while Fog, the nameless record and fog come later in the
    // order and are not reached.
    EXPECT_EQ(Ids(DataType::Trigger), (std::vector<std::string>{"Flicker"}));
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error,
                                     "TelvoDataHandler.LoadData: a second Trigger record has the id 'Flicker' "
                                     "(Data/Trigger/Flicker2, the first Data/Trigger/Flicker); loading of Data/Trigger "
                                     "stopped there."));
}

// A plain TEST instead of the fixture, which would make a device current. Without one, loading
// does nothing that can be seen and the lookups answer as if there were no records.
TEST(DataHandlerNoDevice, EveryCallToleratesNoCurrentDevice) {
    ASSERT_EQ(Runtime::Current(), nullptr);
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    EXPECT_TRUE(TelvoDataHandler::GetData(DataType::Trigger).empty());
    EXPECT_FALSE(TelvoDataHandler::DataExists(DataType::Trigger, "Fog"));
    EXPECT_EQ(TelvoDataHandler::GetDataById(DataType::Trigger, "Fog"), nullptr);
    EXPECT_TRUE(TelvoDataHandler::GetDataIds(DataType::Trigger).empty());
}

TEST_F(DataHandler, EachDeviceHasItsOwnTables) {
    TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
    // Uses the same content folder as the fixture's device, so a difference between the two cannot
    // come from the files.
    Runtime other({.name = "other", .contentRoot = content.root(), .echoLog = false});
    {
        Runtime::Scope otherScope(other);
        EXPECT_TRUE(TelvoDataHandler::GetData(DataType::Trigger).empty());
        TelvoDataHandler::LoadData<TriggerData>(DataType::Trigger);
        EXPECT_NE(TelvoDataHandler::GetDataById(DataType::Trigger, "Fog"), nullptr);
    }
    // Each device's resource store made its own record.
    auto mine = TelvoDataHandler::GetDataById(DataType::Trigger, "Fog");
    // Entered only after mine was fetched, while the fixture's device was current again. The check
    // below cannot pass through a null record, since Fog was already found on this device above.
    Runtime::Scope otherScope(other);
    EXPECT_NE(TelvoDataHandler::GetDataById(DataType::Trigger, "Fog"), mine);
}
