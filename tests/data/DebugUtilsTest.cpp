/*
 * Checks how a configuration record selects debug channels, how that record passes through XML,
 * and how messages reach the device log and TelvoLogFile.xml. The logging tests create a Runtime
 * and enter its Scope first, because DebugUtils works on the Runtime that is current. Initialise
 * takes the filter from the content folder's configuration; LogMessage then drops messages of
 * closed channels, logs the others at once and queues them until Update writes them to the file.
 */
#include <gtest/gtest.h>

#include "data/DebugUtils.h"
#include "platform/core/Runtime.h"
#include "tests/data/DataTestFolder.h"

class DebugUtilsTest : public DataTestFolder {
protected:
    // Update runs before the base TearDown because it writes queued lines into the folder that the
    // base deletes.
    void TearDown() override {
        DebugUtils::SetFilter(MessageFilter::All);
        DebugUtils::Update();
        DataTestFolder::TearDown();
    }
};

TEST(DebugConfig, FilterRules) {
    using F = MessageFilter;
    // An enabled All wins wherever it stands and gives 1; failing that, an enabled None gives 0;
    // otherwise the enabled flags are ORed together. Crew3 and Network give 131072 + 16 = 131088,
    // with the disabled Crew1 left out. Disabled All and None entries have no effect, so Game
    // alone gives 8192.
    struct Case {
        const char* name;
        std::vector<NamedFilter> entries;
        int32_t expected;
    } cases[] = {
        {"Crew3 and Network", {{F::Crew3, true}, {F::Network, true}, {F::Crew1, false}}, 131088},
        {"All anywhere", {{F::Crew3, true}, {F::None, true}, {F::All, true}, {F::Gui, true}}, 1},
        {"None without All", {{F::Crew3, true}, {F::None, true}}, 0},
        {"disabled All and None", {{F::All, false}, {F::None, false}, {F::Game, true}}, 8192},
        {"bit 31", {{F::MarketPlace, true}, {F::Crew1, true}}, INT32_MIN | 2},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        DebugConfig config;
        config.NamedFilters = c.entries;
        // Compared as a signed number because MarketPlace occupies bit 31: with Crew1 the result
        // is negative, INT32_MIN + 2.
        EXPECT_EQ(static_cast<int32_t>(config.GetFilter()), c.expected) << c.name;
    }
}

TEST(DebugConfig, XmlFormRoundTrips) {
    DebugConfig config;
    // The last entry holds two flags in one filter; it must stay one entry, written as two names
    // with a space between, and not merge with the single-flag entries before it.
    config.NamedFilters = {{MessageFilter::Crew3, true}, {MessageFilter::Network, false},
                           {MessageFilter::Crew3 | MessageFilter::Network, true}};
    config.SvnPath = "tools/config";
    const std::string text = XmlSerializeToString(config);
    EXPECT_NE(text.find("<DebugConfig>\n\t<NamedFilters>\n\t\t<NamedFilter>\n\t\t\t<Filter>Crew3</Filter>\n"
                        "\t\t\t<Enabled>true</Enabled>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Filter>Crew3 Network</Filter>"), std::string::npos);
    EXPECT_EQ(DebugConfig::Read(text), config);
    // Editor is another name for the value of All, so reading it opens every channel.
    EXPECT_EQ(DebugConfig::Read("<DebugConfig><NamedFilters><NamedFilter><Filter>Editor</Filter>"
                                "<Enabled>true</Enabled></NamedFilter></NamedFilters></DebugConfig>")
                  .GetFilter(),
              MessageFilter::All);
    try {
        DebugConfig::Read("<DebugConfig><NamedFilters><NamedFilter><Filter>Crew9</Filter></NamedFilter>"
                          "</NamedFilters></DebugConfig>");
        // Reached only if Read accepts the unknown name; an exception of another type would escape
        // the catch and fail the test too.
        ADD_FAILURE();
    } catch (const SerializationError& e) {
        // The message gives the element path with a zero-based index, so a bad entry can be found
        // in a long list.
        EXPECT_STREQ(e.what(),
                     "TelvoConfiguration: DebugConfig/NamedFilters/NamedFilter[0]/Filter: \"Crew9\" is not a flag name");
    }
}

TEST_F(DebugUtilsTest, AssertWithConditionDoesNothing) {
    platform::Runtime runtime(platform::RuntimeOptions{.echoLog = false});
    platform::Runtime::Scope scope(runtime);
    // With a leading condition the call returns true and logs nothing, whether the condition is
    // false or true.
    EXPECT_TRUE(DebugUtils::AssertMessage(false, "SerializationBase.WriteFileWithFullPathToXML - trying to serialize null object"));
    EXPECT_TRUE(DebugUtils::AssertMessage(true, "x {0}", 1));
    EXPECT_TRUE(runtime.GetLog().Entries().empty());

    // Without a condition, the same name always logs its formatted message as an error.
    DebugUtils::AssertMessage("broken {0} and {1}", "this", 2);
    DebugUtils::LogError("error {0}", 3);
    // Index 1 has no argument here, so the text is logged unformatted behind a parse error mark,
    // still as a warning, instead of throwing.
    DebugUtils::LogWarning("warning {1}", 3);
    DebugUtils::LogMessageAndPause("pause {0}", 1);
    EXPECT_TRUE(runtime.GetLog().Contains(platform::LogLevel::Error, "broken this and 2"));
    EXPECT_TRUE(runtime.GetLog().Contains(platform::LogLevel::Error, "error 3"));
    EXPECT_TRUE(runtime.GetLog().Contains(platform::LogLevel::Warning, "[Parse Error]: warning {1}"));
    // Four calls but three entries: LogMessageAndPause adds none.
    EXPECT_EQ(runtime.GetLog().Entries().size(), 3u);
}

TEST_F(DebugUtilsTest, ChannelsReachTheLogAndTheLogFile) {
    platform::Runtime runtime(platform::RuntimeOptions{.echoLog = false});
    platform::Runtime::Scope scope(runtime);
    DebugUtils::Initialise();  // no configuration asset: every channel off
    EXPECT_EQ(DebugUtils::Filter(), MessageFilter::None);
    // Initialise creates the file itself, before any message has been logged.
    EXPECT_TRUE(std::filesystem::exists(mRoot / "TelvoLogFile.xml"));
    DebugUtils::LogMessage(MessageFilter::Network, "off {0}", 1);
    EXPECT_TRUE(runtime.GetLog().Entries().empty());

    DebugUtils::SetFilter(MessageFilter::Crew3 | MessageFilter::Network);
    DebugUtils::LogMessage(MessageFilter::Network, "joined {0}", "room");
    DebugUtils::LogMessage(MessageFilter::Gui, "not shown");
    // Too few arguments again: the parse error mark goes in front of the channel name, and the
    // message is still logged and queued.
    DebugUtils::LogMessage(MessageFilter::Crew3, "bad {2}", 1);
    EXPECT_TRUE(runtime.GetLog().Contains(platform::LogLevel::Info, "[NETWORK]  - joined room"));
    EXPECT_TRUE(runtime.GetLog().Contains(platform::LogLevel::Info, "[Parse Error]: [CREW3]  - bad {2}"));
    EXPECT_EQ(runtime.GetLog().Entries().size(), 2u);

    DebugUtils::SetFilter(MessageFilter::All);
    DebugUtils::LogMessage(MessageFilter::Gui, "all on");
    // Joined, bad and all on are waiting; the two messages sent to closed channels never entered
    // the queue.
    EXPECT_EQ(DebugUtils::QueuedMessageCount(), 3u);
    DebugUtils::Update();
    EXPECT_EQ(DebugUtils::QueuedMessageCount(), 0u);
    const std::string file = ReadWhole(mRoot / "TelvoLogFile.xml");
    EXPECT_NE(file.find(" : [NETWORK]  - joined room\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" : [GUI]  - all on\n"), std::string::npos);

    // With no Update in between, the queue stops at its capacity instead of growing with every
    // call.
    for (int i = 0; i < 150; ++i) DebugUtils::LogMessage(MessageFilter::Gui, "m{0}", i);
    EXPECT_EQ(DebugUtils::QueuedMessageCount(), DebugUtils::MESSAGE_QUEUE_CAPACITY);
}

TEST_F(DebugUtilsTest, ConfigurationAssetSetsTheChannels) {
    const auto content = mRoot / "content";
    std::filesystem::create_directories(content);
    DebugConfig config;
    config.NamedFilters = {{MessageFilter::Crew3, true}, {MessageFilter::Network, true}};
    // Initialise finds the record by this file name in the content root of the current Runtime.
    config.Write(content / "TelvoConfiguration.xml");
    platform::Runtime runtime(platform::RuntimeOptions{.contentRoot = content, .echoLog = false});
    platform::Runtime::Scope scope(runtime);
    DebugUtils::Initialise();
    EXPECT_EQ(static_cast<int32_t>(DebugUtils::Filter()), 131088);
    EXPECT_EQ(DebugUtils::Config(), config);

    // In the authoring environment a missing configuration is created and written to the content
    // root, instead of just leaving the channels off.
    DebugUtils::SetAuthoringEnvironment(true);
    std::filesystem::create_directories(mRoot / "authoring");
    platform::Runtime empty(platform::RuntimeOptions{.contentRoot = mRoot / "authoring", .echoLog = false});
    // This Scope nests inside the first, so the load below looks in the empty authoring folder and
    // not in content.
    platform::Runtime::Scope inner(empty);
    const DebugConfig created = DebugUtils::LoadDebugConfig();
    // Switched off by hand straight after the load, since TearDown does not reset it.
    DebugUtils::SetAuthoringEnvironment(false);
    // Names that share a value, such as All and Editor, get one entry between them.
    EXPECT_EQ(created.NamedFilters.size(), 27u);  // every distinct value once, all off
    EXPECT_EQ(created.GetFilter(), MessageFilter::None);
    EXPECT_EQ(DebugConfig::Read(ReadWhole(mRoot / "authoring" / "TelvoConfiguration.xml")), created);
    EXPECT_TRUE(empty.GetLog().Contains(platform::LogLevel::Info, "DebugUtils.Initialise - creating new TelvoConfig"));
}

TEST_F(DebugUtilsTest, EachDeviceHasItsOwnChannels) {
    const auto content = mRoot / "with-config";
    std::filesystem::create_directories(content);
    DebugConfig config;
    config.NamedFilters = {{MessageFilter::Network, true}};
    config.Write(content / "TelvoConfiguration.xml");
    std::filesystem::create_directories(mRoot / "without");
    platform::Runtime configured(platform::RuntimeOptions{.contentRoot = content, .echoLog = false});
    platform::Runtime bare(platform::RuntimeOptions{.contentRoot = mRoot / "without", .echoLog = false});
    {
        platform::Runtime::Scope scope(configured);
        DebugUtils::Initialise();
    }
    {
        platform::Runtime::Scope scope(bare);
        DebugUtils::Initialise();
        // The bare device is initialised second, so a filter shared by both devices would now be
        // None for the first one as well.
        EXPECT_EQ(DebugUtils::Filter(), MessageFilter::None);
    }
    // Entered again without another Initialise: the filter must have been kept with the Runtime
    // while the other one was current.
    platform::Runtime::Scope scope(configured);
    EXPECT_EQ(DebugUtils::Filter(), MessageFilter::Network);
}
