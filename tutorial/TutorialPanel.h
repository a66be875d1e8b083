// TutorialPanel: the panel of information pages (the VR menu). The requirements step places it
// in the world in front of the player; the menu button opens and closes it on the hand.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/core/Component.h"
#include "platform/ui/UiMethods.h"

class ActorMenu;

class TutorialPanel : public platform::Behaviour {
public:
    float _PageOffset = 1.0f;
    platform::Ref<platform::Transform> _HeadLocation;
    platform::Vec3 _FixedScale{0.001f, 0.001f, 0.001f};
    platform::Vec2 _OnHandOffset{0, 0};
    platform::Ref<ActorMenu> _ActorMenu;
    std::string _AudioOpenId;
    std::string _AudioCloseId;

    template <class V>
    void Fields(V& v) {
        v("_PageOffset", _PageOffset);
        v("_HeadLocation", _HeadLocation);
        v("_FixedScale", _FixedScale);
        v("_OnHandOffset", _OnHandOffset);
        v("_ActorMenu", _ActorMenu);
        v("_AudioOpenId", _AudioOpenId);
        v("_AudioCloseId", _AudioCloseId);
    }

    template <class M>
    static void UiMethods(M& m) {
        m("Button_OpenMenu", &TutorialPanel::Button_OpenMenu);
        m("Button_CloseMenu", &TutorialPanel::Button_CloseMenu);
    }

    platform::Event<bool> OnChangeState;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Show(bool inScene);
    void Hide();
    void Button_OpenMenu();
    void Button_CloseMenu() { Hide(); }

    bool IsOpen() const { return mIsOpen; }
    bool IsFixed() const { return mIsFixed; }

private:
    void SetChildrenActive(bool active);
    void HoldMovement(bool hold);
    void SetFirstChildAnchor(const platform::Vec2& position);
    static void PlayAudio(const std::string& id);

    bool mIsOpen = false;
    bool mIsFixed = false;
    bool mHoldsMovement = false;  // this panel's own disable, owed an enable
    platform::Vec3 mDefaultScale{1, 1, 1};
    platform::Ref<platform::Transform> mDefaultParent;
};
