/*
 * Sets up the two devices, wires the watchers and autopilots to them, and advances everything one
 * frame at a time. The constructor makes the devices, joined by the embedded hub or a room server;
 * Start loads their scenes and then attaches the timeline, recorder, pilots and report. The report
 * closes the loop: its count of ended games tells the Director's pilot whether to play again and
 * tells Done when to stop.
 */
#include "app/play/PlaySession.h"

#include "platform/core/Resources.h"
#include "app/play/actor/GamePilot.h"
#include "platform/core/Settings.h"

namespace cabin::play {

PlaySession::PlaySession(const PlaySettings& s, std::FILE* timelineOut) : mSettings(s), mTimeline(timelineOut) {
    // Each device has its own folder and its own seed: seed 1 gives the VR device 1 and the
    // Director 2.
    mActorConfig = {VRPlayerType::Actor, s.content, s.userData / "actor", s.seed, "actor", s.realtime, true};
    mDirectorConfig = {VRPlayerType::Director, s.content, s.userData / "director", s.seed + 1, "director", s.realtime, true};
    // Verbose wins when both verbose and quiet are set.
    mActorConfig.echoLevel = mDirectorConfig.echoLevel =
        s.verbose ? platform::LogLevel::Info : s.quiet ? platform::LogLevel::Error : platform::LogLevel::Warning;
    mActorConfig.timeServer = mDirectorConfig.timeServer = s.timeServer;
    if (s.server.empty()) {
        // Both devices must share this one hub to meet in the same room.
        mActorConfig.hub = mDirectorConfig.hub = &mHub;
    } else {
        mActorConfig.server = mDirectorConfig.server = s.server;
    }
    mActor = app::MakeDevice(mActorConfig);
    mDirector = app::MakeDevice(mDirectorConfig);
}

PlaySession::~PlaySession() {
    // The pilots were built on the devices, so they go before them. The hub is a member declared
    // ahead of the devices and is destroyed after this body has run.
    mActorPilot.reset();
    mDirectorPilot.reset();
    mActor.reset();
    mDirector.reset();
}

bool PlaySession::Start(std::string& error) {
    // The Director's device is not started if the VR device fails.
    if (!app::StartDevice(*mActor, mActorConfig, "Start") || !app::StartDevice(*mDirector, mDirectorConfig, "Start")) {
        error = "the start scene did not load";
        return false;
    }
    mTimeline.Watch(*mActor, "actor");
    mTimeline.Watch(*mDirector, "director");
    if (!mSettings.record.empty()) {
        // Open gets `error` to fill in, so a replay file that cannot be opened makes Start fail
        // with its own message.
        mRecorder = replay::ReplayRecorder::Open(mSettings.record,
                                                 {{"content", mSettings.content.string()},
                                                  {"seed", mSettings.seed},
                                                  {"server", mSettings.server.empty() ? "embedded" : mSettings.server},
                                                  {"program", "cabin play"}},
                                                 error);
        if (!mRecorder) return false;
        mRecorder->WatchActor(*mActor);
        mRecorder->WatchDirector(*mDirector);
    }
    if (mSettings.actorAutopilot) {
        mActorPilot = std::make_unique<ActorAutopilot>(
            *mActor, mSettings.actorElsewhere ? ActorAutopilot::Headset::Elsewhere : ActorAutopilot::Headset::OnTheDevice);
        mActorPilot->game().SetLose(mSettings.lose);
        mActorPilot->SetNarrator([this](const std::string& line) { mTimeline.Note(*mActor, line); });
        ActorAutopilot* actorPilot = mActorPilot.get();
        mDirectorPilot = std::make_unique<DirectorAutopilot>(*mDirector, [actorPilot] { return actorPilot->SpokenRoomName(); });
    } else {
        // The person in the headset reads out the name on the paper once it shows.
        mDirectorPilot = std::make_unique<DirectorAutopilot>(*mDirector, [this] {
            // The callback is handed to the Director's pilot, so it enters the VR device's scope
            // before reading that device's widgets. It gives an empty name while the paper is not
            // on view.
            platform::Runtime::Scope scope(*mActor);
            ScreenReader seen;
            seen.Look(*mActor);
            const auto* name = seen.Find("Text", "RoomNamePaper/Note/RoomName");
            return name ? name->text : std::string();
        });
    }
    mDirectorPilot->SetNarrator([this](const std::string& line) { mTimeline.Note(*mDirector, line); });
    mReport = std::make_unique<GameReport>(*mActor, *mDirector, mTimeline);
    // Asked for 2 games, it says yes with 1 ended and no with 2.
    mDirectorPilot->SetWantsAnotherGame([this] { return mReport->GamesEnded() < mSettings.games; });
    return true;
}

// Needs a successful Start, which makes the Director's pilot. Both devices step first, so the
// timeline, report and recorder all see the same finished frame; the pilots act last, on that
// frame, and what they do is seen by the watchers from the next step on.
void PlaySession::Step() {
    mActor->Step();
    mDirector->Step();
    mTimeline.Frame();
    if (mReport) mReport->Frame();
    if (mRecorder) mRecorder->Frame();
    if (mActorPilot) mActorPilot->Tick();
    if (mDirectorPilotOn) mDirectorPilot->Tick();
}

// The count of ended games alone is not enough: stepping goes on until each device shows its own
// end screen.
bool PlaySession::Done() const {
    // Over once both players look at their end screens.
    return mReport && mReport->GamesEnded() >= mSettings.games && Timeline::ShownScreen(*mActor) == "VR_End" &&
           Timeline::ShownScreen(*mDirector) == "End";
}

bool PlaySession::BothIn(GameState state) const {
    return mTimeline.StateOf(*mActor) == state && mTimeline.StateOf(*mDirector) == state;
}

// Games still running have an empty result and are passed over, so this is also true when no game
// has ended yet. It says how games ended, not that enough were played; Done tells that.
bool PlaySession::EndedAsAsked() const {
    if (!mReport) return false;
    const char* wanted = mSettings.lose ? "ActorLost" : "ActorWon";
    for (const auto& game : mReport->Games())
        if (!game.result.empty() && game.result != wanted) return false;
    return true;
}

int PlaySession::ContentErrors() const {
    return mActor->GetResources().ContentErrors() + mDirector->GetResources().ContentErrors();
}

std::string PlaySession::ActorState() const { return platform::EnumName(mTimeline.StateOf(*mActor)); }
std::string PlaySession::DirectorState() const { return platform::EnumName(mTimeline.StateOf(*mDirector)); }

}  // namespace cabin::play
