// DebugUtils: the library's logging front.
//   AssertMessage(condition, format, args...)  no effect, returns true: never changes the flow.
//   AssertMessage(format, args...), LogError, LogWarning  the formatted text to the device log.
//   LogMessage(filter, text, args...)  channel logging: written, with a "[CHANNEL]  - " prefix,
//     when the channel (or All) is on; also queued for the log file "TelvoLogFile.xml" in the
//     persistent data folder, which Update() appends to.
// Which channels are on comes from the "TelvoConfiguration" text asset, read by Initialise();
// until then every channel is on. Formats use "{0}", "{1}" placeholders; a broken format gives
// "[Parse Error]: " + the format.
#pragma once

#include <concepts>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/DebugConfig.h"
#include "data/MessageFilter.h"
#include "data/TextFormat.h"
#include "platform/core/Log.h"

class DebugUtils {
public:
    static constexpr const char* CONFIG_FILE_NAME_NO_EXTENSION = "TelvoConfiguration";
    static constexpr const char* CONFIG_FILE_NAME = "TelvoConfiguration.xml";
    static constexpr const char* CONFIG_FILE_PATH_AND_NAME = "Assets/Resources/TelvoConfiguration.xml";
    static constexpr const char* LOG_FILE_NAME = "TelvoLogFile.xml";
    static constexpr size_t MESSAGE_QUEUE_CAPACITY = 100;

    template <class B, class... Args>
        requires std::same_as<B, bool>
    static bool AssertMessage(B condition, std::string_view format, const Args&... args) {
        return true;
    }
    template <class... Args>
    static void AssertMessage(std::string_view format, const Args&... args) {
        platform::Log::Error(FormatMessage(format, args...));
    }
    template <class... Args>
    static void LogError(std::string_view format, const Args&... args) {
        platform::Log::Error(FormatMessage(format, args...));
    }
    template <class... Args>
    static void LogWarning(std::string_view format, const Args&... args) {
        platform::Log::Warning(FormatMessage(format, args...));
    }
    // There is no authoring environment to pause; the text is not logged.
    template <class... Args>
    static void LogMessageAndPause(std::string_view format, const Args&... args) {}
    template <class T>
    static void Log(MessageFilter filter, const T& object) {}

    template <class... Args>
    static void LogMessage(MessageFilter filter, std::string_view text, const Args&... args) {
        if (!IsChannelOn(filter)) return;
        InternalLogMessage(PrefixMessageFilter(filter, text), {FormatArg(args)...});
    }

    static void Initialise();
    static DebugConfig LoadDebugConfig();
    // Writes the configuration where the resource store will find it next time.
    static void SaveDebugConfig(const DebugConfig& config);
    // Appends the queued messages to the log file; on a file error they stay queued.
    static void Update();

    static DebugConfig Config();
    static MessageFilter Filter();
    static void SetFilter(MessageFilter filter);
    static bool IsChannelOn(MessageFilter filter);
    static std::filesystem::path LogFileName();
    static std::string PrefixMessageFilter(MessageFilter filter, std::string_view text);
    static size_t QueuedMessageCount();

    // Whether a missing configuration is created (an authoring tool) or switches every
    // channel off (a device, the default).
    static void SetAuthoringEnvironment(bool authoring);

private:
    static void InternalLogMessage(std::string_view text, const std::vector<FormatArg>& args);
};
