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

// Newer content or a rebuilt test program means a new first visit.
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

fs::path ReturningPair() {
    static fs::path sFolder;
    if (!sFolder.empty()) return sFolder;
    const fs::path folder = fs::temp_directory_path() / ("cabin-test-returning-" + CacheKey());
    const fs::path played = folder / "played";
    FileLock lock(fs::temp_directory_path() / "cabin-test-returning.lock");
    if (!fs::exists(played)) {
        // Earlier builds' first visits go once they are old: each test program and each build tree
        // has a key of its own, and another one may be copying its folder right now.
        std::error_code ec;
        const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(6);
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec))
            if (entry.path().filename().string().starts_with("cabin-test-returning-") && entry.is_directory() &&
                entry.last_write_time(ec) < stale)
                fs::remove_all(entry.path(), ec);
        cabin::play::PlaySettings settings;
        settings.content = GameContent();
        settings.userData = folder;
        const cabin::play::FirstVisitResult first = cabin::play::PlayFirstVisit(settings);
        if (!first.met) {
            ADD_FAILURE() << "the pair's first visit did not reach PreScenario: " << first.error;
            return {};
        }
        std::ofstream(played) << first.frames << " frames\n";
    }
    sFolder = folder;
    return sFolder;
}

}  // namespace testing_support
