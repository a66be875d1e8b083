// Actor_RoomNamePaper: the sheet of paper in the cabin with the room name on it. The name is
// written when the room is made, shown when the tutorial ends, burnt when the Director joins
// (the knock note fades in as it goes), and the knock note fades out when the VR player enters.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "services/TelvoSingleton.h"
#include "vrui/ActorScreenContracts.h"

namespace platform {
class Text;
class CanvasGroup;
class ParticleSystem;
}  // namespace platform

class Actor_RoomNamePaper : public TelvoSingleton<Actor_RoomNamePaper>, public IActor_RoomNameScreen {
public:
    static constexpr float cFadeSeconds = 2.0f;

    platform::Ref<platform::Text> roomNameText;
    platform::Ref<platform::CanvasGroup> noteCanvas;
    platform::Ref<platform::CanvasGroup> knockKnockCanvas;
    platform::Ref<platform::GameObject> paperBack;
    platform::Ref<platform::ParticleSystem> fireVfx;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("roomNameText", roomNameText);
        v("noteCanvas", noteCanvas);
        v("knockKnockCanvas", knockKnockCanvas);
        v("paperBack", paperBack);
        v("fireVfx", fireVfx);
    }

    void Awake() override;

    void SetRoomName(const std::string& roomName) override;
    void ShowPaper();
    void BurnPaper();
    void ShowKnockKnock();
    void HideKnockKnock();
    void PrepareForReset();

    bool HasCodeBeenSet() const { return mHasCodeBeenSet; }

private:
    platform::Routine Burn();
    platform::Routine KnockFade();
    bool mHasCodeBeenSet = false;
};
