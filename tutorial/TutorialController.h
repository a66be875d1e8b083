// TutorialController: decides, when the VR player's room is made, whether the full tutorial
// runs or the player is only asked whether to replay it, and marks it played. VR device only.
#pragma once

#include "platform/core/Component.h"
#include "services/TelvoSingleton.h"
#include "tutorial/TutorialPanel.h"
#include "tutorial/TutorialStateMachine.h"

class TutorialPanel;

class TutorialController : public TelvoSingleton<TutorialController> {
public:
    static constexpr const char* FIRST_PLAY_KEY = "PR_HasGameStarted";
    static constexpr double cSetupDelay = 0.25;

    platform::Ref<TutorialStateMachine> _TutorialStateMachine;
    platform::Ref<TutorialPanel> _TutorialPanel;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_TutorialStateMachine", _TutorialStateMachine);
        v("_TutorialPanel", _TutorialPanel);
    }

    void CheckIfTutorialActive();
    void Complete();

    TutorialStateMachine* GetTutorialStateMachine() const { return _TutorialStateMachine.get(); }
    TutorialPanel* GetTutorialPanel() const { return _TutorialPanel.get(); }
    bool HasPlayedTutorial() const;

private:
    void SetHasPlayedTutorial(bool played);
    platform::Routine SkipWhenPaperReady();
    platform::Routine WaitForFocus();
    platform::Routine SetTutorialAfterDelay();
    platform::Routine ShowPaperOnceNamed();
    void SetupTutorial();

    bool mStartedWithVrFocus = false;
    bool mHasLoadedTutorialThisGame = false;
    platform::RoutineId mShowPaper = 0;
};
