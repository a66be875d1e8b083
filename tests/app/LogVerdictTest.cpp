// The closing line of a run tells a newcomer whether anything went wrong: the game's own
// notices do not count, anything else is named with its device.
#include <gtest/gtest.h>

#include "app/play/LogVerdict.h"
#include "platform/core/Log.h"

using cabin::play::LogVerdict;
using platform::LogLevel;

TEST(LogVerdict, SaysNoProblemsOrNamesWhatToRead) {
    struct Case {
        std::vector<std::pair<LogLevel, std::string>> actor, director;
        std::string says;
    } cases[] = {
        {{}, {}, "no problems (no warnings)"},
        {{{LogLevel::Warning, "spawning key 0"}, {LogLevel::Warning, "kill kill kill"}, {LogLevel::Info, "Quality Level: 2"}},
         {{LogLevel::Warning, "registered keys"}},
         "no problems (3 warnings are the game's usual notices)"},
        // A person opening the VR menu's pages is playing, not meeting a problem.
        {{{LogLevel::Warning, "ActorMenu: Show Screen Controls"}, {LogLevel::Warning, "ActorMenu: Hide Screen HowToPlay"}},
         {},
         "no problems (2 warnings are the game's usual notices)"},
        {{{LogLevel::Warning, "spawning key 0"}, {LogLevel::Warning, "Cannot find light object called nope"},
          {LogLevel::Warning, "Cannot find light object called nope"}},
         {{LogLevel::Error, "Scene 'Cabin' couldn't be loaded"}},
         "1 error and 2 warnings to read: warning on the actor: \"Cannot find light object called nope\" ×2; "
         "error on the director: \"Scene 'Cabin' couldn't be loaded\" (1 warning is the game's usual notices)"},
    };
    for (const auto& c : cases) {
        platform::Logger actor, director;
        for (const auto& [level, text] : c.actor) actor.Write(level, text);
        for (const auto& [level, text] : c.director) director.Write(level, text);
        EXPECT_EQ(LogVerdict({{"actor", &actor}, {"director", &director}}), c.says);
    }
}
