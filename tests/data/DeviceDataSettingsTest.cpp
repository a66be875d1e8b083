/*
 * Checks how a TelvoConfiguration.xml record gives one device its own time server, data folder,
 * cipher key and encryption switch. MakeDevice applies the record found in the content folder, and
 * a time server from the command line takes precedence over the record's. The static getters
 * answer for the Runtime in Scope and fall back to the process-wide values where that device has
 * none. A value that is refused is logged as an error and stays unset.
 */
#include <gtest/gtest.h>

#include "app/DeviceSetup.h"
#include "data/DeviceDataSettings.h"
#include "data/Serialization.h"
#include "platform/core/Log.h"
#include "tests/data/DataTestFolder.h"
#include "tests/data/TestRecords.h"

namespace {

using platform::LogLevel;

bool LogStartsWith(platform::Runtime& device, LogLevel level, const std::string& start) {
    for (const auto& e : device.GetLog().Entries())
        if (e.level == level && e.text.starts_with(start)) return true;
    return false;
}

class DeviceDataSettingsTest : public DataTestFolder {
protected:
    // Creates the content folder but no configuration in it, so a test wanting settings must write
    // the record first. An empty timeServer means no override. User data goes under mRoot, where
    // TearDown removes it.
    std::unique_ptr<platform::Runtime> Device(const std::string& name, const std::filesystem::path& content,
                                              const std::string& timeServer = "") {
        std::filesystem::create_directories(content);
        cabin::app::DeviceConfig config;
        config.content = content;
        config.userData = mRoot / name;
        config.name = name;
        config.echoLog = false;
        config.timeServer = timeServer;
        return cabin::app::MakeDevice(config);
    }
};

}  // namespace

TEST_F(DeviceDataSettingsTest, EachDeviceTakesItsContentsSettingsAndTheOthersKeepTheBuiltInOnes) {
    DebugConfig record;
    record.TimeServer = "time.cabin.test:1123";
    record.PersistentDataFolder = "library";
    // Sixteen hex digits make the eight key bytes, in either letter case: the final Ff becomes
    // 0xff.
    record.CipherKey = "00112233445566Ff";
    record.UseEncryption = "true";
    std::filesystem::create_directories(mRoot / "configured");
    record.Write(mRoot / "configured" / "TelvoConfiguration.xml");
    auto configured = Device("a", mRoot / "configured");
    auto bare = Device("b", mRoot / "bare");
    auto commandLine = Device("c", mRoot / "configured", "cli.cabin.test");

    {
        platform::Runtime::Scope scope(*configured);
        EXPECT_TRUE(configured->GetLog().Entries().empty());
        EXPECT_EQ(TelvoNetworkTime::Server().host, "time.cabin.test");
        EXPECT_EQ(TelvoNetworkTime::Server().port, 1123);
        // The configured folder is relative and is appended to the device's own user data folder,
        // so a and c share a record but not their files.
        EXPECT_EQ(PersistentDataPath(), mRoot / "a" / "library");
        EXPECT_EQ(CryptographyUtils::CipherKey(), (CryptographyUtils::Key{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xff}));
        // SetUp switched encryption off for the process; the device's own setting wins over that.
        EXPECT_TRUE(SerializationBase::UseEncryption());
        Serialization::WriteFileToXML(FullTestRecord(), "Record.xml");
        EXPECT_EQ(Serialization::ReadFileFromXML<TestSaveData>("Record.xml"), FullTestRecord());
        EXPECT_TRUE(Serialization::GetFullPath("Record.xml").string().starts_with((mRoot / "a" / "library").string()));
    }
    {
        platform::Runtime::Scope scope(*bare);
        EXPECT_EQ(TelvoNetworkTime::Server().host, "");
        EXPECT_EQ(PersistentDataPath(), mRoot);  // the test's process-wide folder
        EXPECT_EQ(CryptographyUtils::CipherKey(), CryptographyUtils::DefaultCipherKey());
        EXPECT_FALSE(SerializationBase::UseEncryption());
    }
    {
        // The override replaces the time server alone: the host has no port, so 123 is used and
        // not the record's 1123, while the data folder still comes from the record.
        platform::Runtime::Scope scope(*commandLine);
        EXPECT_EQ(TelvoNetworkTime::Server().host, "cli.cabin.test");
        EXPECT_EQ(TelvoNetworkTime::Server().port, 123);
        EXPECT_EQ(PersistentDataPath(), mRoot / "c" / "library");
    }
}

TEST_F(DeviceDataSettingsTest, ABadValueIsNamedAndKeepsTheBuiltInOne) {
    // Refused are an empty host, a port that is missing, not a number or above 65535, and a folder
    // that is absolute or climbs out: a/../../b goes down one level and up two. A key must have
    // exactly 16 hex digits, so 4 and 18 fail on length and zz on its digits. The encryption
    // switch does not take yes.
    struct Case {
        const char* field;
        const char* value;
    } cases[] = {
        {"TimeServer", ":123"},           {"TimeServer", "host:70000"},     {"TimeServer", "host:x1"},
        {"TimeServer", "host:"},          {"PersistentDataFolder", "../x"}, {"PersistentDataFolder", "/etc"},
        {"PersistentDataFolder", "a/../../b"}, {"CipherKey", "0011"},       {"CipherKey", "0011223344556677aa"},
        {"CipherKey", "zz11223344556677"}, {"UseEncryption", "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        DebugConfig record;
        // A std::string, so that the comparisons below look at the text and not at pointers; the
        // chain of conditions then yields the member itself, which can be assigned to.
        const std::string field = c.field;
        (field == "TimeServer"             ? record.TimeServer
         : field == "PersistentDataFolder" ? record.PersistentDataFolder
         : field == "CipherKey"            ? record.CipherKey
                                           : record.UseEncryption) = c.value;
        platform::Runtime device(platform::RuntimeOptions{.userDataDir = mRoot / "d", .echoLog = false});
        EXPECT_FALSE(DeviceDataSettings::Configure(device, record));
        EXPECT_TRUE(LogStartsWith(device, LogLevel::Error, "TelvoConfiguration: " + field + ": "));
        // One error and no more: the three fields left at their defaults must not be reported.
        EXPECT_EQ(device.GetLog().Entries().size(), 1u);
        const DeviceDataSettings& settings = DeviceDataSettings::Of(device);
        EXPECT_FALSE(settings.timeServer || settings.persistentDataPath || settings.cipherKey || settings.useEncryption);
    }

    std::filesystem::create_directories(mRoot / "broken");
    WriteWhole(mRoot / "broken" / "TelvoConfiguration.xml", "<DebugConfig><CipherKey>");
    // Both sources are bad here, cut-off XML and port 0, yet the device is still made and each
    // problem is logged under its own prefix.
    auto device = Device("e", mRoot / "broken", "host:0");
    EXPECT_TRUE(LogStartsWith(*device, LogLevel::Error, "TelvoConfiguration"));
    EXPECT_TRUE(LogStartsWith(*device, LogLevel::Error, "--time-server: time server port '0'"));
    EXPECT_FALSE(DeviceDataSettings::Of(*device).timeServer);
    // An empty string means the server is accepted; otherwise the result is the reason for
    // refusal.
    EXPECT_EQ(cabin::app::CheckTimeServer("pool.example:123"), "");
    EXPECT_NE(cabin::app::CheckTimeServer("pool.example:99999"), "");
}
