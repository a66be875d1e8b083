/*
 * Keeps the logging state and moves messages from callers to the device log and the log file.
 * Initialise empties the file, loads the configuration and derives the filter from it. LogMessage
 * tests that filter, InternalLogMessage logs the text and queues a copy, and Update drains the
 * queue into the file. State() picks the current device's state, or a shared one when no device is
 * current.
 */
#include "data/DebugUtils.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <atomic>
#include <mutex>

#include "data/PersistentDataPath.h"
#include "data/SerializationError.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "util/DateTimeExtensions.h"

namespace {

// One per device, like every other static of the game; the lock stays for callers outside a
// device's frame.
struct DebugState {
    // Guards the fields below. It is not recursive, so code holding it must not call Filter,
    // SetFilter, Config or another function that locks it.
    std::mutex mutex;
    DebugConfig config;
    // Kept apart from config because SetFilter changes it without touching the record.
    MessageFilter filter = MessageFilter::All;
    std::deque<std::string> queue;
};

// Whether the program runs in the authoring environment: a fact of the process, not a device.
std::atomic<bool> gAuthoring{false};

DebugState& State() {
    static DebugState outsideAnyDevice;
    platform::Runtime* runtime = platform::Runtime::Current();
    return runtime ? runtime->Local<DebugState>() : outsideAnyDevice;
}

std::string LocalNow(const char* format) {
    return DateTimeExtensions::Format(std::chrono::system_clock::now(), format, false);
}

std::shared_ptr<platform::TextAsset> FindConfigAsset() {
    platform::Runtime* runtime = platform::Runtime::Current();
    if (!runtime) return nullptr;
    platform::Resources& resources = runtime->GetResources();
    if (!resources.Exists(DebugUtils::CONFIG_FILE_NAME_NO_EXTENSION)) return nullptr;
    return resources.Load<platform::TextAsset>(DebugUtils::CONFIG_FILE_NAME_NO_EXTENSION);
}

std::filesystem::path ConfigWritePath() {
    platform::Runtime* runtime = platform::Runtime::Current();
    if (runtime && !runtime->ContentRoot().empty()) return runtime->ContentRoot() / DebugUtils::CONFIG_FILE_NAME;
    // This fallback is relative, so it resolves against the process's working directory.
    return DebugUtils::CONFIG_FILE_PATH_AND_NAME;
}

}  // namespace

void DebugUtils::Initialise() {
    const std::filesystem::path logFile = LogFileName();
    std::error_code ec;
    std::filesystem::create_directories(logFile.parent_path(), ec);
    std::ofstream(logFile, std::ios::trunc);  // a fresh, empty log each run
    // Must run before the lock is taken: LoadDebugConfig can call SetFilter, which locks the same
    // mutex, and the thread would block on itself.
    DebugConfig config = LoadDebugConfig();
    DebugState& state = State();
    std::lock_guard lock(state.mutex);
    state.config = config;
    // Replaces the filter LoadDebugConfig may have set on its way; an empty record yields a mask
    // with no bits.
    state.filter = config.GetFilter();
}

// A readable asset gives its record and leaves the filter alone, so a caller other than Initialise
// must apply GetFilter itself. A broken asset, or none outside the authoring environment, gives an
// empty record and sets the filter to None.
DebugConfig DebugUtils::LoadDebugConfig() {
    if (const auto asset = FindConfigAsset()) {
        try {
            return DebugConfig::Read(asset->text);
        } catch (const SerializationError& e) {
            LogError("DebugUtils.LoadDebugConfig - {0}; every channel is off", e.what());
            SetFilter(MessageFilter::None);
            return {};
        }
    }
    if (!gAuthoring) {
        SetFilter(MessageFilter::None);
        return {};
    }
    platform::Log::Info("DebugUtils.Initialise - creating new TelvoConfig");
    DebugConfig config;
    for (const auto& [flag, name] : platform::EnumNameTable<MessageFilter>::values)
        if (std::string_view(name) != "Editor") config.NamedFilters.emplace_back(flag, false);
    const std::filesystem::path where = ConfigWritePath();
    platform::Log::Info(FormatMessage("Creating new config at {0}", where.string()));
    try {
        config.Write(where);
    } catch (const SerializationError& e) {
        // A failed write is only logged; the caller still gets the new record for this run.
        LogError("{0}", e.what());
    }
    return config;
}

void DebugUtils::SaveDebugConfig(const DebugConfig& config) { config.Write(ConfigWritePath()); }

void DebugUtils::Update() {
    DebugState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.queue.empty()) return;
    std::ofstream out(LogFileName(), std::ios::app);
    if (!out) return;
    // Taken once per call, so the stamps tell when the batch was written, not when each message
    // was logged.
    const std::string date = LocalNow("%Y-%m-%d");
    const std::string time = LocalNow("%H:%M:%S");
    while (!state.queue.empty()) {
        out << FormatMessage("{0} {1} : {2}", date, time, state.queue.front()) << '\n';
        if (!out) return;
        // A message leaves the queue only after the stream has accepted it; otherwise it and those
        // behind it wait for the next call, in order.
        state.queue.pop_front();
    }
    out.flush();
}

DebugConfig DebugUtils::Config() {
    std::lock_guard lock(State().mutex);
    return State().config;
}

MessageFilter DebugUtils::Filter() {
    std::lock_guard lock(State().mutex);
    return State().filter;
}

void DebugUtils::SetFilter(MessageFilter filter) {
    std::lock_guard lock(State().mutex);
    State().filter = filter;
}

bool DebugUtils::IsChannelOn(MessageFilter filter) {
    const MessageFilter on = Filter();
    return (filter & on) != MessageFilter::None || (on & MessageFilter::All) != MessageFilter::None;
}

std::filesystem::path DebugUtils::LogFileName() { return PersistentDataPath() / LOG_FILE_NAME; }

std::string DebugUtils::PrefixMessageFilter(MessageFilter filter, std::string_view text) {
    std::string name = MessageFilterName(filter);
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char. The name Crew3 gives the prefix "[CREW3]  - ".
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "[" + name + "]" + "  - " + std::string(text);
}

size_t DebugUtils::QueuedMessageCount() {
    std::lock_guard lock(State().mutex);
    return State().queue.size();
}

void DebugUtils::SetAuthoringEnvironment(bool authoring) { gAuthoring = authoring; }

void DebugUtils::InternalLogMessage(std::string_view text, const std::vector<FormatArg>& args) {
    const std::string message = FormatOrParseError(text, args);
    // The device log gets the message even if the queue later drops it.
    platform::Log::Info(message);
    DebugState& state = State();
    std::lock_guard lock(state.mutex);
    // Without Update() draining it the queue would grow for ever; the oldest messages go.
    if (state.queue.size() >= MESSAGE_QUEUE_CAPACITY) state.queue.pop_front();
    state.queue.push_back(message);
}
