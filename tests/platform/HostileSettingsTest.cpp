// Stored settings files that a broken disk, a mistake or another program could leave: each is
// refused with one error naming the file and why, and the device starts with its defaults (a
// game never refuses to start over its preferences), without hanging, exhausting memory or the
// stack, losing the file, or writing outside its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "support/TempContent.h"

using namespace platform;
using testing_support::TempContent;
namespace fs = std::filesystem;

namespace {

// One way to spoil the settings: make puts the thing in place before the device starts, and
// errorHas is a part of the expected error, not its whole text.
struct HostileCase {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& outside)> make;
    const char* errorHas;
};

// Counts the error entries in the log and copies the text of the earliest into first, unless that
// is null. Without errors, *first stays as the caller left it.
size_t Errors(Runtime& rt, std::string* first) {
    size_t n = 0;
    for (auto& e : rt.GetLog().Entries())
        if (e.level == LogLevel::Error) {
            if (n++ == 0 && first) *first = e.text;
        }
    return n;
}

}  // namespace

TEST(HostileSettingsTest, EachBrokenFileGivesOneErrorAndNoSettings) {
    // Of the 100000 opening brackets the 17th is the first beyond 16 levels, hence column 17:
    // reading stops there instead of recursing to the end. The oversized text is sound JSON of a
    // little over 2 << 20 = 2097152 characters, so its size alone gets it refused.
    const std::vector<HostileCase> cases = {
        {"deep nesting", [](auto& folder, auto&) { std::ofstream(folder / "settings.json") << std::string(100000, '['); },
         "nest deeper than 16 levels at line 1, column 17"},
        {"link to /dev/zero", [](auto& folder, auto&) { fs::create_symlink("/dev/zero", folder / "settings.json"); },
         "not a regular file"},
        {"FIFO", [](auto& folder, auto&) { ASSERT_EQ(::mkfifo((folder / "settings.json").c_str(), 0600), 0); },
         "not a regular file"},
        {"oversized", [](auto& folder, auto&) { std::ofstream(folder / "settings.json") << "{\"a\": \"" << std::string(2 << 20, 'x') << "\"}"; },
         "expected at most"},
        {"folder", [](auto& folder, auto&) { fs::create_directory(folder / "settings.json"); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent content;
        const auto folder = content.Folder("user");
        const auto outside = content.Folder("outside");
        // This has to come before the Runtime, which reads the stored settings while it is
        // constructed; the error is already in the log on the next lines.
        c.make(folder, outside);
        Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
        std::string first;
        EXPECT_EQ(Errors(rt, &first), 1u);
        EXPECT_NE(first.find(c.errorHas), std::string::npos) << first;
        EXPECT_NE(first.find((folder / "settings.json").string()), std::string::npos) << first;
        // The oversized file does hold a key "a", so this would fail if its content were taken in
        // spite of the error.
        EXPECT_FALSE(rt.GetSettings().HasKey("a"));
        // Leaves out the folder case. is_directory follows links, but /dev/zero is a device, so
        // the link case is still checked.
        if (!fs::is_directory(folder / "settings.json")) {
            rt.GetSettings().SetInt("PR_FirstPlay", 0);  // the next save replaces what was there with a file
            // symlink_status looks at the entry itself. A link left in place would show as a
            // symlink here, where status would report on its target.
            EXPECT_EQ(fs::symlink_status(folder / "settings.json").type(), fs::file_type::regular);
        }
    }
}

// A broken file: one error naming the file and where it breaks, the device goes on with its
// defaults, the file is kept beside (even one too big to read), and the next save is whole.
TEST(HostileSettingsTest, ABrokenFileIsKeptAndTheDeviceGoesOnWithItsDefaults) {
    // Sound JSON at twice the limit of 1048576 bytes. If it were read after all, PR_FirstPlay
    // would be 0 and the check for the default 1 would fail.
    const std::string big = "{\"PR_FirstPlay\": 0, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}";
    // Where a text names PR_FirstPlay it says 0, so a value picked up before the break would show.
    // 1e400 is well-formed as JSON, but the largest double is about 1.8e308.
    const struct {
        const char* name;
        std::string text;
        const char* errorHas;
    } cases[] = {
        {"cut off", "{\"PR_FirstPlay\": 0,\n \"PR_Tutorial\"", "are not JSON at line 2, column"},
        {"not JSON", "PR_FirstPlay=0\n", "are not JSON at line 1, column 1"},
        {"an array", "[1, 2]", "hold a JSON array, expected an object of settings"},
        {"empty", "", "are not JSON at line 1, column 1"},
        {"a number past a double", "{\"PR_FirstPlay\": 0, \"Far\": 1e400}", "are not JSON (number overflow parsing '1e400')"},
        {"too big", big, "expected at most 1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent content;
        const auto folder = content.Folder("user");
        std::ofstream(folder / "settings.json", std::ios::binary) << c.text;
        {
            Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
            std::string first;
            EXPECT_EQ(Errors(rt, &first), 1u);
            EXPECT_NE(first.find("Stored settings in " + (folder / "settings.json").string() + " "), std::string::npos) << first;
            EXPECT_NE(first.find(c.errorHas), std::string::npos) << first;
            EXPECT_NE(first.find("starting with none; the file is kept as " + (folder / "settings.json.bak").string()),
                      std::string::npos)
                << first;
            EXPECT_EQ(rt.GetSettings().GetInt("PR_FirstPlay", 1), 1) << "the default";
            // Makes the device save, which puts a whole file where the broken one was. The block
            // then ends this Runtime before the folder is looked at and opened again.
            rt.GetSettings().SetInt("PR_FirstPlay", 0);
        }
        std::ifstream kept(folder / "settings.json.bak", std::ios::binary);
        // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two texts of
        // two million characters.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == c.text) << "the broken file is kept whole";
        // A second start on the same folder: no errors shows that the saved file can be read, and
        // a 0 instead of the default 1 shows that the value came from it.
        Runtime again({.name = "a", .userDataDir = folder, .echoLog = false});
        EXPECT_EQ(Errors(again, nullptr), 0u);
        EXPECT_EQ(again.GetSettings().GetInt("PR_FirstPlay", 1), 0) << "what the device stored since";
    }
}

// The broken settings make the device keep a copy as settings.json.bak, a name already taken by a
// link to a file outside the folder. Opening that name for writing would follow the link and
// overwrite precious.txt, so the link itself has to give way to a regular file.
TEST(HostileSettingsTest, ABackupLinkIsReplacedNotWrittenThrough) {
    TempContent content;
    const auto folder = content.Folder("user");
    const auto outside = content.Folder("outside");
    std::ofstream(outside / "precious.txt") << "keep me";
    std::ofstream(folder / "settings.json") << "{not json";
    fs::create_symlink(outside / "precious.txt", folder / "settings.json.bak");
    Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
    std::ifstream precious(outside / "precious.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(precious), {}), "keep me");
    EXPECT_EQ(fs::symlink_status(folder / "settings.json.bak").type(), fs::file_type::regular);
}

// V is one more than the largest int, 2147483647, and U is the largest unsigned 64-bit number. A
// plain cast would make them -2147483648 and -1; instead these keys are absent, while W from the
// same file still loads.
TEST(HostileSettingsTest, NumbersBeyondAnIntAreRefusedInTheirOwnType) {
    TempContent content;
    const auto folder = content.Folder("user");
    std::ofstream(folder / "settings.json") << R"({"U": 18446744073709551615, "V": 2147483648, "W": 7})";
    Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
    EXPECT_FALSE(rt.GetSettings().HasKey("U"));
    EXPECT_FALSE(rt.GetSettings().HasKey("V"));
    EXPECT_EQ(rt.GetSettings().GetInt("W"), 7);
}
