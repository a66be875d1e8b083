#include "support/ReturningPair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "app/play/FirstVisit.h"
#include "support/TempContent.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// One first visit per test program (each build tree has its own); newer content or a rebuilt
// program means a new one.
std::string ProgramKey() {
    return std::to_string(std::hash<std::string>{}(fs::read_symlink("/proc/self/exe").string()));
}

std::string CacheKey() {
    fs::file_time_type newest = fs::last_write_time(fs::read_symlink("/proc/self/exe"));
    for (const auto& entry : fs::recursive_directory_iterator(GameContent()))
        if (entry.is_regular_file()) newest = std::max(newest, entry.last_write_time());
    const auto ticks = newest.time_since_epoch().count();
    return std::to_string(std::hash<std::string>{}(GameContent().string() + ":" + std::to_string(ticks)));
}

class FileLock {
public:
    explicit FileLock(const fs::path& file) : mFd(::open(file.c_str(), O_RDWR | O_CREAT, 0644)) {
        if (mFd >= 0) ::flock(mFd, LOCK_EX);
    }
    ~FileLock() {
        if (mFd >= 0) ::close(mFd);  // closing releases the lock
    }

private:
    int mFd;
};

}  // namespace

namespace {

// Under the program's lock: the first visit played once, its folder returned (empty on failure).
fs::path PlayedPair(const std::string& prefix) {
    const fs::path folder = fs::temp_directory_path() / (prefix + CacheKey());
    const fs::path played = folder / "played";
    if (fs::exists(played)) return folder;
    // This program's earlier builds' first visits go; another program's only once hours old,
    // since it may be copying its folder right now.
    std::error_code ec;
    const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(6);
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || !name.starts_with("cabin-test-returning-")) continue;
        if (name.starts_with(prefix) || entry.last_write_time(ec) < stale) fs::remove_all(entry.path(), ec);
    }
    cabin::play::PlaySettings settings;
    settings.content = GameContent();
    settings.userData = folder;
    const cabin::play::FirstVisitResult first = cabin::play::PlayFirstVisit(settings);
    if (!first.met) {
        ADD_FAILURE() << "the pair's first visit did not reach PreScenario: " << first.error;
        return {};
    }
    std::ofstream(played) << first.frames << " frames\n";
    return folder;
}

}  // namespace

bool CopyKeptUserData(const std::string& device, const fs::path& to) {
    const std::string prefix = "cabin-test-returning-" + ProgramKey() + "-";
    // Copied under the lock too: a newer build of this program may be replacing the folder.
    FileLock lock(fs::temp_directory_path() / (prefix + "lock"));
    const fs::path pair = PlayedPair(prefix);
    if (pair.empty()) return false;
    fs::copy(pair / device, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return true;
}

}  // namespace testing_support
