/*
 * Stores each message in the current runtime's logger, then echoes it to stderr if level and mute
 * settings allow, and last tells the listener. With no runtime current, messages skip storage and
 * are filtered by one process-wide level.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/core/Runtime.h"

namespace platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

static void Echo(LogLevel level, std::string_view text) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

void Logger::Write(LogLevel level, std::string_view text) {
    // Dropping half at once keeps the costly shift rare: at 100000 entries the oldest 50000 go,
    // and the next shift comes 50000 messages later.
    if (mCapacity != 0 && mEntries.size() >= mCapacity) {
        mEntries.erase(mEntries.begin(), mEntries.begin() + static_cast<long>(mEntries.size() / 2));
    }
    mEntries.push_back({level, std::string(text)});
    if (mEcho && level >= mEchoLevel) {
        std::string where = mEchoLabel;
        if (mEchoClock) {
            char clock[32];
            std::snprintf(clock, sizeof clock, "%s%.3f s", where.empty() ? "" : " ", *mEchoClock);
            where += clock;
        }
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %s%s%.*s\n", LogLevelName(level), where.c_str(), where.empty() ? "" : ": ",
                     static_cast<int>(text.size()), text.data());
    }
    // The listener gets a reference into mEntries and must copy what it keeps, since a later write
    // may move or drop the entry.
    if (mListener) mListener(mEntries.back());
}

bool Logger::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

size_t Logger::Count(LogLevel level, std::string_view text) const {
    return static_cast<size_t>(std::count_if(mEntries.begin(), mEntries.end(), [&](const LogEntry& e) {
        // The whole text must match; a fragment of a message is not counted.
        return e.level == level && e.text == text;
    }));
}

namespace Log {
namespace {
std::atomic<LogLevel> sOutsideLevel{LogLevel::Info};
}
void SetLevelOutsideRuntimes(LogLevel minimum) { sOutsideLevel = minimum; }
void Write(LogLevel level, std::string_view text) {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetLog().Write(level, text);
    } else if (level >= sOutsideLevel.load()) {
        Echo(level, text);
    }
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
}  // namespace Log

}  // namespace platform
