/*
 * Plays sounds through a controller that looks modules up by id, and checks the audio source
 * behind each module. A module takes its id from its record unless it has a unique one, and
 * registers with the controller on waking or, if there is none yet, when one appears. The fixture
 * starts with a controller in place, and the final test leaves it out to cover the late case. Time
 * moves only when the runtime is stepped, so fades can be measured in frames.
 */
#include <gtest/gtest.h>

#include "data/AudioData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "services/TelvoAudioController.h"
#include "services/TelvoAudioModule.h"
#include "services/TelvoButtonAudio.h"

using namespace platform;

namespace {

// One frame lasts 0.01 s, so 25 frames are a quarter of a second.
constexpr double kFps = 100;

struct Audio : ::testing::Test {
    // Members with initialisers are ready before this body runs, so rt is already current when the
    // object is created. The controller has to exist before a test makes its first module, or that
    // module would have to wait for it.
    Audio() { GameObject::Create("AudioController")->AddComponent<TelvoAudioController>(); }

    std::shared_ptr<AudioData> Record(const std::string& id, float volume = 0.8f) {
        auto r = std::make_shared<AudioData>();
        r->_Id = id;
        r->_AudioClip = id + "_clip";
        r->_Volume = volume;
        return r;
    }
    // A module as a scene would hold it: fields set before the object wakes.
    TelvoAudioModule* Module(const std::string& name, std::shared_ptr<AudioData> record, std::string uniqueId = {},
                             bool playOnAwake = false) {
        GameObject* go = GameObject::Create(name);
        // An inactive object holds back the wake-up of components added to it. Activating it at
        // the end wakes the module with its record, id and play flag in place, which it needs to
        // register and to play on awake.
        go->SetActive(false);
        go->AddComponent<AudioSource>();
        auto* m = go->AddComponent<TelvoAudioModule>();
        m->AudioData = std::move(record);
        m->UniqueInstanceId = std::move(uniqueId);
        m->PlayOnAwake = playOnAwake;
        go->SetActive(true);
        return m;
    }
    // Needs a living controller. After the controller is destroyed Get() returns null, so tests
    // then call Get() directly.
    TelvoAudioController& Controller() { return *TelvoAudioController::Get(); }
    // Counts errors alone, so a warning or plain message doesn't fail a test.
    size_t Errors() {
        size_t n = 0;
        for (auto& e : rt.GetLog().Entries()) n += e.level == LogLevel::Error;
        return n;
    }

    Runtime rt{{.name = "t", .frameTime = 1.0 / kFps, .echoLog = false}};
    Runtime::Scope scope{rt};
};

}  // namespace

TEST_F(Audio, PlayingByIdSetsTheSourceFromTheRecordAndTheModule) {
    TelvoAudioModule* knock = Module("Knock", Record("Knock"));
    knock->IsLooping = true;
    knock->Is3d = true;
    TelvoAudioModule* music = Module("Music", Record("Theme"), "LobbyMusic");
    EXPECT_TRUE(Controller().HasAudioModule("Knock"));
    EXPECT_TRUE(Controller().HasAudioModule("LobbyMusic"));
    EXPECT_FALSE(Controller().HasAudioModule("Theme"));  // the unique id replaces the record's

    // 0.3 is neither flat nor fully 3D, so it shows whether playing overwrites the blend. The 3D
    // module sets it to 1.
    knock->Source()->spatialBlend = 0.3f;
    Controller().PlayAudioModule("Knock");
    AudioSource* s = knock->Source();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), "Knock_clip");
    EXPECT_FLOAT_EQ(s->volume, 0.8f);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);

    music->Source()->spatialBlend = 0.3f;
    Controller().PlayAudioModule("LobbyMusic");
    EXPECT_FLOAT_EQ(music->Source()->spatialBlend, 0.3f);  // a 2D module leaves the source's own blend
    EXPECT_FALSE(music->Source()->loop);

    Controller().StopAudioModule("Knock");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Errors(), 0u);
}

// A near miss such as "Knok" gets no fuzzy match, and the module that does exist stays silent.
// Stopping an unknown id is reported in the same way as playing one.
TEST_F(Audio, AnUnknownIdIsReportedAndNothingElseHappens) {
    TelvoAudioModule* knock = Module("Knock", Record("Knock"));
    Controller().PlayAudioModule("Knok");
    Controller().StopAudioModule("Nothing");
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "No such audio module with id Knok"));
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "No such audio module with id Nothing"));
    EXPECT_FALSE(knock->Source()->isPlaying());
}

TEST_F(Audio, TwoModulesOfOneRecordClashAndTheFirstKeepsTheId) {
    auto record = Record("Scream");
    TelvoAudioModule* first = Module("Attic", record);
    TelvoAudioModule* second = Module("Cellar", record, {}, /*playOnAwake*/ true);
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error,
                                     "Failed to add audio module [Scream] because we already have one of these with "
                                     "the same id. You need to set a unique instance id!"));
    // The newcomer is named first and the holder of the id second.
    EXPECT_TRUE(rt.GetLog().Contains(LogLevel::Error, "1: Cellar, 2: Attic"));
    // The second module's play-on-awake played the registered one.
    EXPECT_TRUE(first->Source()->isPlaying());
    EXPECT_FALSE(second->Source()->isPlaying());
    EXPECT_EQ(Controller().GetAudioModule("Scream"), first);

    // Its end does not take the id from the module that holds it.
    Object::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Controller().GetAudioModule("Scream"), first);
    Object::DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(Controller().HasAudioModule("Scream"));
}

TEST_F(Audio, ModulesOutlivingTheControllerSkipDeregistration) {
    Module("Knock", Record("Knock"));
    // The controller goes first, so the modules then have nowhere to deregister. Destroy on the
    // roots takes a step to finish, and the errors are counted after it.
    Object::DestroyImmediate(&Controller().gameObject());
    EXPECT_EQ(TelvoAudioController::Get(), nullptr);
    for (GameObject* root : rt.GetSceneManager().GetActiveScene()->GetRootGameObjects()) Object::Destroy(root);
    rt.Step();
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(Audio, StoppingWithFadeOutLowersTheVolumeOverTheFadeTime) {
    TelvoAudioModule* m = Module("Wind", Record("Wind", 1.0f));
    m->UseFadeOut = true;
    m->FadeTime = 0.5f;
    m->PlayAudio();
    rt.Step();
    m->StopAudio();
    // With UseFadeOut set, StopAudio starts the fade and returns with the source still playing.
    // Code that needs silence has to wait for the source to stop.
    EXPECT_TRUE(m->IsFadingOut());
    EXPECT_TRUE(m->Source()->isPlaying());
    // 25 frames are 0.25 s, half of the 0.5 s fade, so the volume has gone from 1 to about 0.5.
    rt.Run(25);
    EXPECT_NEAR(m->Source()->volume, 0.5f, 0.03f);
    EXPECT_TRUE(m->Source()->isPlaying());
    // About 25 frames of fading are left, so 40 is a limit with some room. The assertion fails if
    // the source is still playing by then.
    ASSERT_TRUE(rt.RunUntil([m] { return !m->Source()->isPlaying(); }, 40));
    EXPECT_NEAR(rt.time().time, 0.01 + 0.5 + 0.01, 0.03);  // 0.5 s, then the frame that sees zero
    EXPECT_FALSE(m->IsFadingOut());
    // The next play restores the record's volume.
    m->PlayAudio();
    EXPECT_FLOAT_EQ(m->Source()->volume, 1.0f);
}

TEST_F(Audio, PlayingAgainDuringAFadeCancelsTheFade) {
    TelvoAudioModule* m = Module("Wind", Record("Wind", 1.0f));
    m->UseFadeOut = true;
    m->PlayAudio();
    m->StopAudio();
    rt.Run(10);
    m->PlayAudio();
    // Two seconds at 100 frames each. A fade that was still running would have lowered the volume
    // or stopped the source by the end.
    rt.Run(200);
    EXPECT_TRUE(m->Source()->isPlaying());
    EXPECT_FLOAT_EQ(m->Source()->volume, 1.0f);
}

TEST_F(Audio, AButtonPlaysItsModuleOnClickAndOnRelease) {
    TelvoAudioModule* click = Module("Click", Record("Click", 1.0f));
    click->UseFadeOut = true;
    GameObject* go = GameObject::Create("Button");
    auto* button = go->AddComponent<Button>();
    auto* audio = go->AddComponent<TelvoButtonAudio>();
    audio->_AudioModuleId = "Click";
    rt.Step();

    UiEvent onClick;
    // The call names its method as text, so renaming OnClickButton would still compile but break
    // this event.
    onClick.calls = {{go, "OnClickButton", ""}};
    onClick.Invoke();
    EXPECT_TRUE(click->Source()->isPlaying());
    EXPECT_EQ(click->Source()->playCount(), 1);
    button->Press();
    button->Release();
    // Press and release together add one play to the earlier one.
    EXPECT_EQ(click->Source()->playCount(), 2);

    audio->_CancelPlayAfterPress = true;
    audio->OnClickButton();
    // The play is counted even though it is cut short straight away, so the cancel shows in
    // IsFadingOut and not in the count.
    EXPECT_EQ(click->Source()->playCount(), 3);
    EXPECT_TRUE(click->IsFadingOut());  // stopped at once, which for this module is a fade
}

// Uses its own runtime instead of the fixture, whose constructor would already have made a
// controller.
TEST(AudioLateController, ModulesMadeBeforeTheControllerRegisterWhenItAppears) {
    Runtime rt{{.name = "t", .echoLog = false}};
    Runtime::Scope scope{rt};
    // Follows the same steps as the fixture's Module: set the fields while inactive, then
    // activate. Here the wake-up finds no controller.
    auto make = [](const std::string& id, bool playOnAwake) {
        GameObject* go = GameObject::Create(id);
        go->SetActive(false);
        go->AddComponent<AudioSource>();
        auto* m = go->AddComponent<TelvoAudioModule>();
        m->AudioData = std::make_shared<AudioData>();
        m->AudioData->_Id = id;
        m->PlayOnAwake = playOnAwake;
        go->SetActive(true);
        return m;
    };
    TelvoAudioModule* ambience = make("Ambience", true);
    TelvoAudioModule* knock = make("Knock", false);
    // Destroyed while still waiting to register, so it must drop out of the waiting modules and
    // not turn up later.
    Object::DestroyImmediate(&make("Gone", false)->gameObject());
    ASSERT_EQ(TelvoAudioController::Get(), nullptr);

    // No frame is run after this line, so the waiting modules must register and the pending play
    // must start while the controller is being added.
    auto* controller = GameObject::Create("AudioController")->AddComponent<TelvoAudioController>();
    EXPECT_TRUE(controller->HasAudioModule("Knock"));
    EXPECT_FALSE(controller->HasAudioModule("Gone"));
    EXPECT_TRUE(ambience->Source()->isPlaying());  // it asked to play on creation
    EXPECT_FALSE(knock->Source()->isPlaying());
    controller->PlayAudioModule("Knock");
    EXPECT_TRUE(knock->Source()->isPlaying());
    // Asking to play before there was a controller must be remembered quietly and not reported as
    // an unknown id.
    EXPECT_FALSE(rt.GetLog().Contains(LogLevel::Error, "No such audio module"));
}
