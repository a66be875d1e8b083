// The remote route as people start it: `cabin rooms`, then `cabin actor`, then `cabin director`
// with the room name the VR player reads out, each its own process. Both autopilots play the
// game to its end, each closes with the summary, and both exit 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/ChildProcess.h"
#include "support/RoomNames.h"

namespace {

using cabin::test::CabinChild;
using cabin::test::Count;
using cabin::test::LastRoomName;
using namespace std::chrono_literals;

struct Remote {
    std::filesystem::path folder;
    std::string actorOut, directorOut;
    int actorExit = -1, directorExit = -1;
};

// `extra` goes to both devices (--lose); the actor records its replay in the folder.
Remote PlayRemotely(const std::string& name, const std::vector<std::string>& extra) {
    Remote r;
    r.folder = std::filesystem::temp_directory_path() / ("cabin-remote-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(r.folder);
    std::filesystem::create_directories(r.folder);
    const std::string server = "127.0.0.1:" + std::to_string(cabin::test::FreeUdpPort());
    CabinChild rooms({"rooms", "--port", server.substr(10)}, r.folder / "rooms.log");
    // A generous wait: the sanitized program takes a while to start on a busy machine.
    if (!rooms.WaitFor("listening", 60s)) {
        r.actorOut = "the room server did not start:\n" + rooms.Output();
        return r;
    }
    std::vector<std::string> actorArgs = {"actor", "--server", server, "--user-data", (r.folder / "actor").string(),
                                          "--record", (r.folder / "replay.jsonl").string(), "--seconds", "400"};
    actorArgs.insert(actorArgs.end(), extra.begin(), extra.end());
    CabinChild actor(actorArgs, r.folder / "actor.log");
    // The first-time player's tutorial comes first; then the name is on the paper.
    std::string room;
    for (auto end = std::chrono::steady_clock::now() + 180s; std::chrono::steady_clock::now() < end && !actor.Exited();) {
        if (room = LastRoomName(actor.Output()); !room.empty()) break;
        std::this_thread::sleep_for(100ms);
    }
    if (room.empty()) {
        r.actorOut = actor.Output();
        return r;
    }
    // The Director types the name it heard. Should the VR device lose its connection before the
    // Director is in (a busy machine), it makes a new room and reads out the new name: the
    // Director starts over with that one, as a person would.
    std::unique_ptr<CabinChild> director;
    const auto end = std::chrono::steady_clock::now() + 320s;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<std::string> directorArgs = {"director", "--server", server, "--user-data", (r.folder / "director").string(),
                                                 "--room", room, "--seconds", "300"};
        directorArgs.insert(directorArgs.end(), extra.begin(), extra.end());
        director = std::make_unique<CabinChild>(directorArgs, r.folder / ("director" + std::to_string(attempt) + ".log"));
        std::string heard = room;
        while (std::chrono::steady_clock::now() < end && !director->Exited() && !director->Has("director  state PreScenario") &&
               (heard = LastRoomName(actor.Output())) == room)
            std::this_thread::sleep_for(100ms);
        if (heard == room) break;
        room = heard;
    }
    r.directorExit = director->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(end - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(1s))));
    r.actorExit = actor.Wait(30s);
    r.actorOut = actor.Output();
    r.directorOut = director->Output();
    return r;
}

void ExpectPlayedToTheEnd(const Remote& r, bool lost) {
    const std::string result = lost ? "result: ActorLost" : "result: ActorWon";
    const std::string each = lost ? " game played, each lost" : " game played, each won";
    EXPECT_EQ(r.actorExit, 0) << r.actorOut;
    EXPECT_EQ(r.directorExit, 0) << r.directorOut;
    for (const std::string* out : {&r.actorOut, &r.directorOut}) {
        EXPECT_NE(out->find("state EndGame"), std::string::npos) << *out;
        EXPECT_NE(out->find("summary: 1 game (times are game seconds since start-up"), std::string::npos) << *out;
        EXPECT_EQ(Count(*out, result), 1u) << *out;
        EXPECT_NE(out->find("scenario \"The Poltergeist\""), std::string::npos) << *out;
        // Whoever leaves first leaves after the end.
        EXPECT_GT(out->find("has left the room"), out->find("state EndGame")) << "a device left before the end\n" << *out;
    }
    EXPECT_NE(r.actorOut.find("actor: 1" + each), std::string::npos) << r.actorOut;
    EXPECT_NE(r.directorOut.find("director: 1" + each), std::string::npos) << r.directorOut;
    EXPECT_NE(r.actorOut.find("shows VR_End"), std::string::npos) << r.actorOut;
    EXPECT_NE(r.directorOut.find("shows End"), std::string::npos) << r.directorOut;
    if (!lost) {
        EXPECT_NE(r.actorOut.find("keys: key 1 at "), std::string::npos) << r.actorOut;
        EXPECT_NE(r.directorOut.find("key 3 of 3 found"), std::string::npos) << r.directorOut;
    }
    // The actor's replay holds the game and its one end.
    std::ifstream in(r.folder / "replay.jsonl");
    std::string replay((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(replay.find("\"program\":\"cabin actor\""), std::string::npos);
    EXPECT_EQ(Count(replay, "\"kind\":\"end\""), 1u) << replay.substr(0, 2000);
}

}  // namespace

TEST(RemoteGame, ActorAndDirectorProcessesPlayALostGameToTheEnd) {
    const Remote r = PlayRemotely("lost", {"--lose"});
    ExpectPlayedToTheEnd(r, true);
    if (!HasFailure()) std::filesystem::remove_all(r.folder);
}

TEST(RemoteGame, ActorAndDirectorProcessesPlayAWonGameToTheEnd) {
    const Remote r = PlayRemotely("won", {});
    ExpectPlayedToTheEnd(r, false);
    if (!HasFailure()) std::filesystem::remove_all(r.folder);
}
