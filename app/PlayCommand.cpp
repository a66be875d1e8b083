// cabin play: both devices in one process, each driven by its autopilot, stepped in turn.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DeviceSetup.h"
#include "app/play/FirstVisit.h"
#include "app/play/LogVerdict.h"
#include "app/play/PlaySession.h"
#include "app/web/WebActor.h"
#include "app/web/WebDirector.h"

namespace cabin::app {

namespace {

// CLI11 writes the command line into these fields. The subcommand's callback may then replace
// frames and seed, and Play gets the result as const. An empty string means that the option was
// not given.
struct PlayOptions {
    std::string content;
    std::string server;
    std::string userData;
    int frames = 0;  // 0: a quarter of an hour of game time per game
    int games = 1;
    bool lose = false;
    uint64_t seed = 1;
    bool realtime = false;
    Verbosity verbosity;
    std::string timeServer;
    std::string web;        // [BIND:]PORT of the Director's page
    bool webWatch = false;  // the autopilot plays until a page takes over
    std::string vrWeb;      // [BIND:]PORT of the VR player's page
    bool vrWebAutopilot = false;  // the VR autopilot plays through that page's headset
    std::string record;     // the replay file; default: replay.jsonl in the run's folder
    bool noRecord = false;
    bool returning = false;  // a pair that has played before: their first visit is played first
};

// Written by the signal handler and polled by the frame loops. The handler does no more than this
// store, because printing, freeing or deleting files is not allowed inside a signal handler.
std::atomic<bool> sInterrupted{false};
void OnInterrupt(int) { sInterrupted = true; }

// A folder of its own for each run unless one is given, so every play starts the same way.
std::filesystem::path RunFolder(const PlayOptions& o) {
    // A folder the user names is used as it stands and not emptied, so a second run on it starts
    // from what the first one left.
    if (!o.userData.empty()) return o.userData;
    // The process id keeps plays that run at the same time apart. Ids are reused, so whatever an
    // earlier process with the same id left behind is deleted before the folder is handed out.
    auto folder = std::filesystem::temp_directory_path() / ("cabin-play-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// Returns the exit code of the command: 2 for a bad address, 130 after an interrupt, 1 for other
// failures and 0 when all games ended as asked. The addresses are checked first, so a mistyped one
// ends the run before content is prepared or a folder is touched.
int Play(const PlayOptions& o) {
    web::WebServerOptions webOptions, vrWebOptions;
    if (!CheckServerList(o.server, "play: ") || !ReadWebAddress(o.web, webOptions) || !ReadWebAddress(o.vrWeb, vrWebOptions))
        return 2;
    // A person at a page plays at the wall clock. So does a play over a room server: its budgets
    // are per second of wall time, and the VR device's stream faster than that is a flood.
    const bool realtime = o.realtime || !o.web.empty() || !o.vrWeb.empty() || !o.server.empty();
    std::filesystem::path content;
    if (!PrepareContent(o.content, content)) return 1;
    const auto folder = RunFolder(o);
    play::PlaySettings settings{content, folder, o.server, o.seed, realtime, o.verbosity.verbose, o.verbosity.quiet, o.timeServer};
    settings.games = o.games;
    settings.lose = o.lose;
    // Without a VR page the autopilot plays the Actor. With a page alone a person does, and the
    // autopilot is off. With --vr-web-autopilot both exist: the autopilot is on, and
    // actorElsewhere marks that its play goes through the page.
    settings.actorAutopilot = o.vrWeb.empty() || o.vrWebAutopilot;
    settings.actorElsewhere = o.vrWebAutopilot;
    // The default grows with the number of games: 90 * 900 is 81000 frames for one game and 243000
    // for three. The 1000 games allowed at most give 81 million, which still fits an int. A given
    // --frames is the limit for all games together and is not multiplied.
    const int mostFrames = o.frames > 0 ? o.frames : 90 * 900 * o.games;
    bool asAsked = false;
    // With --no-record the path stays empty, and that emptiness is also what leaves out the replay
    // line at the end.
    if (!o.noRecord) settings.record = o.record.empty() ? folder / "replay.jsonl" : std::filesystem::path(o.record);
    // These locals are declared outside the session's block because the closing messages need them
    // after the session is destroyed.
    size_t recordedSamples = 0, recordedEvents = 0;
    std::string actorState, directorState;
    bool done = false, failedToStart = false;
    int frame = 0, contentErrors = 0;
    double wall = 0;
    if (o.returning) {
        // Uses the same settings, and so the same user data folder, as the session below. That is
        // how the second visit finds what the first one saved.
        const play::FirstVisitResult first = play::PlayFirstVisit(settings);
        if (!first.met) {
            std::fprintf(stderr, "play: --returning: %s\n", first.error.c_str());
            // Only the two device folders go, and only when the run chose the folder itself. Data
            // in a folder given by the user is left alone.
            if (o.userData.empty())
                for (const char* device : {"actor", "director"}) std::filesystem::remove_all(folder / device);
            return 1;
        }
        std::printf("play: the pair's first visit played to PreScenario in %d frames; now they come back\n", first.frames);
        std::fflush(stdout);
    }
    // An interrupted play still removes its folder.
    sInterrupted = false;
    // The old handlers are kept so that they can be put back afterwards. The flag is cleared
    // before the new ones are installed; the other way round, a signal arriving in between would
    // be wiped out.
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    {
        // The block ends the session before the device folders are deleted. Both pages are
        // declared after the session, so they are destroyed before it, which matters because they
        // are built on its devices and their narrators hold a reference to it.
        play::PlaySession session(settings, stdout);
        std::string error;
        std::unique_ptr<web::WebDirector> page;
        if (!session.Start(error)) {
            std::fprintf(stderr, "play: %s\n", error.c_str());
            failedToStart = true;
        } else if (!o.web.empty()) {
            page = std::make_unique<web::WebDirector>(session.director(), webOptions);
            page->SetAutopilotPlaying(o.webWatch);
            if (page->Start(error)) {
                page->SetNarrator([&session](const std::string& line) { session.NoteDirector(line); });
                // Without --web-watch the Director's autopilot is off from the first frame. With
                // it, the autopilot plays until stepOnce sees that the page has acted.
                session.SetDirectorAutopilot(o.webWatch);
                std::printf("play: the Director's page is at %s (a spectator's view of the cabin at %sview)\n", page->Url().c_str(), page->Url().c_str());
                // Flushed at once, since the play may run for an hour and a piped stdout would
                // hold the address back until its buffer filled.
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "play: --web: %s\n", error.c_str());
                failedToStart = true;
            }
        }
        std::unique_ptr<web::WebActor> vrPage;
        if (!failedToStart && !o.vrWeb.empty()) {
            vrPage = std::make_unique<web::WebActor>(session.actor(), vrWebOptions);
            if (vrPage->Start(error)) {
                vrPage->SetNarrator([&session](const std::string& line) { session.NoteActor(line); });
                // The session may have no pilot for the Actor, hence the null test. The callback
                // keeps a bare pointer to the page and does not own it.
                if (auto* pilot = session.actorPilot(); pilot && o.vrWebAutopilot)
                    pilot->SetTapThrough([page = vrPage.get()](const std::string& path) { page->PilotTap(path); });
                std::printf("play: the VR player's page is at %s\n", vrPage->Url().c_str());
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "play: --vr-web: %s\n", error.c_str());
                failedToStart = true;
            }
        }
        if (!failedToStart) {
            const auto wallStart = std::chrono::steady_clock::now();
            // One frame is 1/90 s, about 11.11 ms, converted to the clock's own ticks so that it
            // can be added to a time point.
            const auto frameTime =
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 90.0));
            auto next = wallStart;
            // One frame for everything. The VR page's frames are taken before the step so that the
            // game sees them in this same frame, and both pages are updated after it so that they
            // show its result.
            auto stepOnce = [&] {
                if (vrPage) vrPage->TakeFrames();
                session.Step();
                if (vrPage) {
                    vrPage->Frame();
                    if (auto* pilot = session.actorPilot(); pilot && o.vrWebAutopilot) vrPage->Pilot(pilot->hands());
                }
                if (page) {
                    page->Frame();
                    // One way only: once the page has acted, the autopilot is switched off and
                    // nothing in this loop switches it on again.
                    if (page->PageHasActed()) session.SetDirectorAutopilot(false);
                }
                // The deadline advances by a fixed step from the start time, not from now. After a
                // slow frame the next waits are shorter until the schedule is caught up, so the
                // average stays at 90 a second.
                if (realtime) std::this_thread::sleep_until(next += frameTime);
            };
            // Stops at the frame limit, the end of the last game, an interrupt or the first
            // content error. The counter also counts the step that finished the play, so it equals
            // the number of steps taken here.
            for (; frame < mostFrames && !done && !sInterrupted && session.ContentErrors() == 0; ++frame) {
                stepOnce();
                done = session.Done();
            }
            // Read before the end screen is shown, so neither the wall time nor the frame count
            // includes those extra steps.
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            // A person at a page sees the end screen for a moment before the page goes offline.
            constexpr int cEndShownFrames = 90 * 3;
            // That is 270 more steps, three seconds, since a play with a page runs at the wall
            // clock. Without a page nobody is watching and they are skipped.
            if (done && (page || vrPage))
                for (int i = 0; i < cEndShownFrames && !sInterrupted && session.ContentErrors() == 0; ++i) stepOnce();
        }
        // The recorder belongs to the session and may be null, in which case both counts stay 0.
        if (auto* recorder = session.recorder()) {
            recordedSamples = recorder->samples();
            recordedEvents = recorder->events();
        }
        contentErrors = session.ContentErrors();
        asAsked = session.EndedAsAsked();
        if (!failedToStart && session.report()) {
            session.report()->PrintSummary(stdout);
            // What a newcomer needs to tell a problem from a normal game among the lines above.
            std::printf("play: %s\n", play::LogVerdict({{"actor", &session.actor().GetLog()},
                                                        {"director", &session.director().GetLog()}})
                                         .c_str());
            std::fflush(stdout);
        }
        actorState = session.ActorState();
        directorState = session.DirectorState();
    }
    // Restored only after the session is gone, so an interrupt during its shutdown just sets the
    // flag and does not cut the shutdown short.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // The devices' data goes; the replay stays for its map.
    if (o.userData.empty())
        for (const char* device : {"actor", "director"}) std::filesystem::remove_all(folder / device);
    // The order of these checks decides which outcome is reported when several hold: a content
    // error first, then a failed start, an interrupt, games left unfinished, and an ending other
    // than the one asked for.
    if (contentErrors > 0) {
        std::fprintf(stderr, "play: stopped at frame %d after a content error (above)\n", frame);
        return 1;
    }
    if (failedToStart) return 1;
    // Comes before the remaining checks, so an interrupted or unfinished play also tells where its
    // replay is.
    if (!settings.record.empty())
        std::printf("play: replay in %s (%zu samples, %zu events); its map: cabin map --content %s --replay %s --out %s\n",
                    settings.record.c_str(), recordedSamples, recordedEvents, content.c_str(), settings.record.c_str(),
                    (settings.record.parent_path() / "map.svg").c_str());
    // 130 is the shell convention for a program ended by SIGINT, 128 + 2. SIGTERM sets the same
    // flag and so gives the same code.
    if (sInterrupted) {
        std::fprintf(stderr, "play: interrupted at frame %d\n", frame);
        return 130;
    }
    if (!done) {
        std::fprintf(stderr, "play: after %d frames the Actor is in %s and the Director in %s, %d game%s not played to the end\n",
                     frame, actorState.c_str(), directorState.c_str(), o.games, o.games == 1 ? "" : "s");
        return 1;
    }
    if (!asAsked) {
        std::fprintf(stderr, "play: a game ended otherwise than asked (the Actor was to %s)\n", o.lose ? "be caught" : "escape");
        return 1;
    }
    std::printf("play: %d game%s played, each %s, after %d frames (%.3f s of wall time)\n", o.games, o.games == 1 ? "" : "s",
                o.lose ? "lost" : "won", frame, wall);
    return 0;
}

}  // namespace

// CLI11 keeps references to the option fields and fills them after this function has returned. The
// callback's copy of the shared pointer keeps them alive until then.
void AddPlayCommand(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand("play", "Play the game: the Actor and the Director devices in one process, "
                                                "stepped in turn, each driven by its autopilot; prints a timeline.");
    AddContentOption(*play, options->content);
    play->add_option("--server", options->server, "HOST:PORT of a `cabin rooms` server, or several of one region, comma-separated, tried in turn "
                     "(default: the embedded room service)");
    // The range starts at 1, so 0 cannot be typed and keeps its meaning of no limit given.
    play->add_option("--frames", options->frames,
                     "Most frames to run (simulated clock, 90 a second; see --realtime; default: 15 minutes a game)")
        ->check(CLI::Range(1, 100000000));
    play->add_option("--games", options->games, "Games to play, with a restart between them")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    play->add_flag("--lose", options->lose, "The VR player gets caught (walks into the well) instead of escaping");
    CLI::Option* seed =
        play->add_option("--seed", options->seed, "Random seed (default 1; with --server, a new one each run)");
    play->add_option("--user-data", options->userData, "Keep the devices' user data here (default: a fresh folder per run)");
    play->add_option("--time-server", options->timeServer, "HOST[:PORT] of the SNTP time server (default: the content's)")
        ->check(CLI::Validator(CheckTimeServer, "HOST[:PORT]"));
    play->add_flag("--realtime", options->realtime, "Pace the frames at 90 a second of wall time instead of as fast as possible");
    AddVerbosity(*play, options->verbosity);
    play->add_option("--web", options->web,
                     "Serve the Director's screen as a web page at [BIND:]PORT and play the Director from it "
                     "(in real time; BIND defaults to 127.0.0.1)");
    play->add_option("--record", options->record, "Write the replay here (default: replay.jsonl in the run's folder)");
    play->add_flag("--no-record", options->noRecord, "Write no replay")->excludes("--record");
    play->add_flag("--returning", options->returning,
                   "A pair that has played before: their first visit (tutorial, how-to-play pages) is played on the "
                   "same user data first, then they come back");
    play->add_option("--vr-web", options->vrWeb,
                     "Serve the VR player's view as a web page at [BIND:]PORT and play the VR player from it, in a "
                     "headset's browser or at a desktop (in real time; BIND defaults to 127.0.0.1)");
    play->add_flag("--vr-web-autopilot", options->vrWebAutopilot,
                   "With --vr-web: the VR player's autopilot plays through the page, its head, hands and buttons "
                   "sent to the page to be played into the headset there (an emulated one, for tests); the game sees "
                   "only the page's frames")
        ->needs("--vr-web");
    play->add_flag("--web-watch", options->webWatch,
                   "With --web: the Director's autopilot plays until a page takes over with a tap")
        ->needs("--web");
    // Runs once parsing is done, so count() can tell a typed value from a default. A page without
    // --frames gets 90 * 3600 = 324000 frames for the whole run, not for each game. With --server
    // and no --seed, two 32-bit random draws become the upper and lower halves of the seed; a
    // typed seed is kept.
    play->callback([options, play, seed] {
        // A person at the page gets an hour unless told otherwise.
        if ((!options->web.empty() || !options->vrWeb.empty()) && play->count("--frames") == 0) options->frames = 90 * 3600;
        // Over a real server the room name must not be one a squatter can foretell.
        if (seed->count() == 0 && !options->server.empty())
            options->seed = (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
        SetExitCode(Play(*options));
    });
}

}  // namespace cabin::app
