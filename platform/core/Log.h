// Log: the device's console. Every message has one of three levels and goes to the log of the
// runtime that is current (captured for tests and tools) and, unless muted, to stderr as one
// line "[warning] actor 12.345 s: ..." (level, device, game time). Outside any runtime it goes
// to stderr as "[error] ...".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// One device's log. Owned by its Runtime.
class Logger {
public:
    void Write(LogLevel level, std::string_view text);

    const std::vector<LogEntry>& Entries() const { return mEntries; }
    void Clear() { mEntries.clear(); }
    // True when a message with exactly this text was written at this level.
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level, std::string_view text) const;

    // Mirror to stderr (on by default; tests turn it off).
    void SetEcho(bool echo) { mEcho = echo; }
    // Only messages at this level or above reach stderr.
    void SetEchoLevel(LogLevel minimum) { mEchoLevel = minimum; }
    // The device named on each stderr line, and its clock (game seconds), read at each message.
    void SetEchoLabel(std::string label) { mEchoLabel = std::move(label); }
    void SetEchoClock(const double* seconds) { mEchoClock = seconds; }
    // Called for every message after it is stored (tools such as the play timeline).
    void SetListener(std::function<void(const LogEntry&)> listener) { mListener = std::move(listener); }
    // Keep at most this many entries (oldest dropped); 0 keeps all.
    void SetCapacity(size_t capacity) { mCapacity = capacity; }

private:
    std::vector<LogEntry> mEntries;
    std::function<void(const LogEntry&)> mListener;
    std::string mEchoLabel;
    const double* mEchoClock = nullptr;
    size_t mCapacity = 100000;
    LogLevel mEchoLevel = LogLevel::Info;
    bool mEcho = true;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// The least level written to stderr by code that runs outside any runtime (the room server).
void SetLevelOutsideRuntimes(LogLevel minimum);
}  // namespace Log

}  // namespace platform
