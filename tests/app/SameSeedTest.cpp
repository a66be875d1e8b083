// One seed, played embedded and over a `cabin rooms` server side by side: the keys stand in the
// same places, and the map on the VR player's belt marks the first one in the same place, though
// over the server the frames come at the wall clock's pace and the calls a little late.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/play/PlaySession.h"
#include "net/ActorNetworkedData.h"
#include "platform/core/Runtime.h"
#include "support/ChildProcess.h"

namespace {

using cabin::play::PlaySession;
using cabin::play::PlaySettings;
using platform::Vec3;

constexpr uint64_t cSeed = 11;
constexpr int cMostFrames = 90 * 60;  // the map is read about 26 s into a play
constexpr const char* kMapRead = "looks at the map on the belt: the key is near ";

// One play and its timeline, kept in memory.
struct Play {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = nullptr;
    std::filesystem::path folder;
    std::unique_ptr<PlaySession> session;

    Play(const std::string& name, const std::string& server) {
        out = open_memstream(&text, &size);
        folder = std::filesystem::temp_directory_path() / ("cabin-same-seed-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        PlaySettings settings;
        settings.content = std::filesystem::path(CABIN_SOURCE_DIR) / "content";
        settings.userData = folder;
        settings.server = server;
        settings.seed = cSeed;
        settings.realtime = !server.empty();  // as cabin play does over a server
        session = std::make_unique<PlaySession>(settings, out);
    }
    ~Play() {
        session.reset();
        std::fclose(out);
        std::free(text);
        std::filesystem::remove_all(folder);
    }
    std::string Timeline() {
        std::fflush(out);
        return std::string(text, size);
    }
    // Where the VR player read the first key to be, as the timeline says it; empty until then.
    std::string MapRead() {
        const std::string t = Timeline();
        const size_t at = t.find(kMapRead);
        if (at == std::string::npos) return {};
        return t.substr(at + std::string(kMapRead).size(), t.find('\n', at) - at - std::string(kMapRead).size());
    }
    // The three keys' places as the Director's device was told them.
    std::array<Vec3, 3> KeyPlaces() {
        platform::Runtime::Scope scope(session->director());
        std::array<Vec3, 3> places{};
        if (ActorNetworkedData* data = ActorNetworkedData::Get())
            for (int i = 0; i < 3; ++i) places[static_cast<size_t>(i)] = data->GetKeyPosition(i);
        return places;
    }
};

TEST(SameSeed, KeysAndTheMapsMarkerStandInTheSamePlacesEmbeddedAndOverARoomServer) {
    if (!std::filesystem::exists(cabin::test::CabinExecutable())) GTEST_SKIP() << "cabin executable not built";
    const uint16_t port = cabin::test::FreeUdpPort();
    const auto log = std::filesystem::temp_directory_path() / ("cabin-same-seed-rooms-" + std::to_string(port) + ".log");
    cabin::test::CabinChild rooms({"rooms", "--port", std::to_string(port), "--bind", "127.0.0.1"}, log);
    ASSERT_TRUE(rooms.WaitFor("Rooms: listening", std::chrono::seconds(10))) << rooms.Output();
    {
        Play embedded("embedded", "");
        Play served("served", "127.0.0.1:" + std::to_string(port));
        std::string error;
        ASSERT_TRUE(embedded.session->Start(error)) << error;
        ASSERT_TRUE(served.session->Start(error)) << error;
        // Side by side: the server's play paced at the wall clock, the embedded one frame for frame.
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < cMostFrames; ++frame) {
            if (embedded.MapRead().empty()) embedded.session->Step();
            if (served.MapRead().empty()) {
                served.session->Step();
                std::this_thread::sleep_until(next += std::chrono::microseconds(11111));
            }
            if (!embedded.MapRead().empty() && !served.MapRead().empty()) break;
        }
        ASSERT_FALSE(embedded.MapRead().empty()) << "embedded, the map was never read:\n" << embedded.Timeline();
        ASSERT_FALSE(served.MapRead().empty()) << "over the server, the map was never read:\n" << served.Timeline();
        EXPECT_EQ(served.MapRead(), embedded.MapRead());
        // The keys rest where physics settled them: the same places, to a hair.
        const auto places = embedded.KeyPlaces(), servedPlaces = served.KeyPlaces();
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_NE(places[i], Vec3(0)) << "key " << i << "'s place never reached the Director";
            EXPECT_LT(glm::length(servedPlaces[i] - places[i]), 0.01f)
                << "key " << i << " stands at (" << servedPlaces[i].x << ", " << servedPlaces[i].y << ", " << servedPlaces[i].z
                << ") over the server, at (" << places[i].x << ", " << places[i].y << ", " << places[i].z << ") embedded";
        }
    }
    std::filesystem::remove(log);
}

}  // namespace
