/*
 * Opens and closes the page panel in one of two places: loose in the scene in front of the head,
 * or on the parent it started under. Show and Hide do the work and report through OnChangeState,
 * while Update toggles between them on the menu button. They leave mIsOpen and mIsFixed for the
 * per-frame methods to read, so LateUpdate turns the panel only while it is open on the hand.
 * Start has to run before the first Show, because it records the parent and scale that Show(false)
 * restores.
 */
#include "tutorial/TutorialPanel.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/vr/VrService.h"
#include "services/TelvoAudioController.h"
#include "vrui/ActorMenu.h"
#include "vrui/VrHandControls.h"
#include "world/actor/ActorController.h"

CABIN_REGISTER_COMPONENT(TutorialPanel);

namespace Log = platform::Log;
using platform::Vec3;

void TutorialPanel::Start() {
    mDefaultScale = transform().localScale();
    mDefaultParent = transform().parent();
}

void TutorialPanel::Update() {
    if (!platform::Vr::GetDown(VrHandControls::OpenMenuButton)) return;
    if (mIsOpen) {
        // This also closes a panel placed in the scene; the next press then opens it on the hand.
        Hide();
    } else {
        Show(false);
    }
}

void TutorialPanel::LateUpdate() {
    // On the hand the panel turns its back to the head, about the vertical only.
    if (!mIsOpen || mIsFixed || !_HeadLocation) return;
    Vec3 away = transform().position() - _HeadLocation->position();
    away.y = 0;
    // With the head straight above or below, the flattened vector has no direction, so the last
    // rotation is kept.
    if (glm::length(away) > 1e-5f) transform().SetRotation(platform::Math::LookRotation(away));
}

void TutorialPanel::SetChildrenActive(bool active) {
    // Only direct children are switched; the panel's own object is left as it is.
    for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(active);
}

void TutorialPanel::SetFirstChildAnchor(const platform::Vec2& position) {
    if (transform().childCount() == 0) return;
    if (auto* rect = transform().GetChild(0)->gameObject().GetComponent<platform::RectTransform>())
        rect->anchoredPosition = position;
}

void TutorialPanel::PlayAudio(const std::string& id) {
    if (id.empty()) return;
    if (TelvoAudioController* audio = TelvoAudioController::Get()) audio->PlayAudioModule(id);
}

void TutorialPanel::Show(bool inScene) {
    Log::Info("TUTORIAL PANEL: Show");
    SetChildrenActive(true);
    if (inScene) {
        transform().SetParent(nullptr);
        if (_HeadLocation) {
            Vec3 ahead = _HeadLocation->forward();
            ahead.y = 0;
            // Flattening keeps the page at head height. A head at (0, 1.6, 0) with forward (0,
            // -0.6, 0.8) gives (0, 0, 1) after normalising, so an offset of 1 puts the page at (0,
            // 1.6, 1). Looking straight up or down leaves nothing to normalise, hence the fixed
            // fallback.
            ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : platform::Math::Forward();
            transform().SetPosition(_HeadLocation->position() + ahead * _PageOffset);
            transform().SetEulerAngles({0, _HeadLocation->eulerAngles().y, 0});
        }
        transform().SetLocalScale(_FixedScale);
        SetFirstChildAnchor({0, 0});
    } else {
        transform().SetParent(mDefaultParent.get(), false);
        transform().SetLocalScale(mDefaultScale);
        transform().SetLocalPosition({0, 0, 0});
        SetFirstChildAnchor(_OnHandOffset);
    }
    // The player stands still while reading on the hand. One hold at most, so showing the
    // panel again (or moving it into the scene) never leaves a disable without its enable.
    HoldMovement(!inScene);
    // Listeners run before mIsOpen and mIsFixed change, so they should go by the argument, not by
    // IsOpen().
    OnChangeState.Invoke(true);
    mIsOpen = true;
    mIsFixed = inScene;
    PlayAudio(_AudioOpenId);
    if (_ActorMenu) _ActorMenu->Show(mIsFixed);
}

void TutorialPanel::Hide() {
    Log::Info("TUTORIAL PANEL: Hide");
    SetChildrenActive(false);
    HoldMovement(false);
    if (_ActorMenu) _ActorMenu->Hide(true);
    PlayAudio(_AudioCloseId);
    OnChangeState.Invoke(false);
    mIsOpen = false;
}

void TutorialPanel::HoldMovement(bool hold) {
    if (hold == mHoldsMovement) return;
    ActorController* controller = ActorController::Get();
    // The flag stays unchanged without a controller, so a later call with the same value tries
    // again.
    if (!controller) return;
    controller->SetMovementEnabled(!hold);
    mHoldsMovement = hold;
}

void TutorialPanel::Button_OpenMenu() {
    if (_ActorMenu) _ActorMenu->Show(false);
}
