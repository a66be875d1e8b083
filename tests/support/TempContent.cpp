/*
 * Gives a test a uniquely named folder under the system's temporary directory and deletes the
 * whole tree with the object.
 */
#include "support/TempContent.h"

#include <atomic>
#include <fstream>
#include <random>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

TempContent::TempContent() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The pid separates test processes running at once, and the counter separates objects within
    // one process.
    mRoot = fs::temp_directory_path() /
            ("cabin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(mRoot);
}

TempContent::~TempContent() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    fs::remove_all(mRoot, ec);
}

fs::path TempContent::Write(const std::string& relativePath, const std::string& text) {
    fs::path file = mRoot / relativePath;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file;
}

fs::path TempContent::Folder(const std::string& name) {
    // Folder("user") gives "_user" under the root.
    fs::path folder = mRoot / ("_" + name);
    fs::create_directories(folder);
    return folder;
}

fs::path GameContent() { return fs::path(CABIN_SOURCE_DIR) / "content"; }

}  // namespace testing_support
