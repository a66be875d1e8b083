// Stored settings files that a broken disk, a mistake or another program could leave: each is
// refused with one error and the device starts with none, without hanging, exhausting memory or
// the stack, or writing outside its folder.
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

struct HostileCase {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& outside)> make;
    const char* errorHas;
};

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
    const std::vector<HostileCase> cases = {
        {"deep nesting", [](auto& folder, auto&) { std::ofstream(folder / "settings.json") << std::string(100000, '['); },
         "unreadable"},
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
        c.make(folder, outside);
        Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
        std::string first;
        EXPECT_EQ(Errors(rt, &first), 1u);
        EXPECT_NE(first.find(c.errorHas), std::string::npos) << first;
        EXPECT_FALSE(rt.GetSettings().HasKey("a"));
        if (!fs::is_directory(folder / "settings.json")) {
            rt.GetSettings().SetInt("PR_FirstPlay", 0);  // the next save replaces what was there with a file
            EXPECT_EQ(fs::symlink_status(folder / "settings.json").type(), fs::file_type::regular);
        }
    }
}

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

TEST(HostileSettingsTest, NumbersBeyondAnIntAreRefusedInTheirOwnType) {
    TempContent content;
    const auto folder = content.Folder("user");
    std::ofstream(folder / "settings.json") << R"({"U": 18446744073709551615, "V": 2147483648, "W": 7})";
    Runtime rt({.name = "a", .userDataDir = folder, .echoLog = false});
    EXPECT_FALSE(rt.GetSettings().HasKey("U"));
    EXPECT_FALSE(rt.GetSettings().HasKey("V"));
    EXPECT_EQ(rt.GetSettings().GetInt("W"), 7);
}
