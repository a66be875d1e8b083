// MiniCamera: one small camera feed of the console. It shows a director camera's render
// texture under the camera's id; a touch released on it asks for a swap with the main feed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "world/actor/DirectorCameraController.h"

class MiniCamera : public platform::Behaviour {
public:
    platform::Ref<platform::RawImage> cameraTexture;
    platform::Ref<platform::Text> cameraTitle;
    platform::Ref<platform::Animator> staticAnim;

    platform::Event<MiniCamera&> OnCameraClicked;

    static constexpr const char* cTvActive = "TvActive";

    template <class V>
    void Fields(V& v) {
        v("cameraTexture", cameraTexture);
        v("cameraTitle", cameraTitle);
        v("staticAnim", staticAnim);
    }

    void Awake() override;

    // Shows the camera (switching its object on); `clearAction` drops the click subscribers.
    void Setup(const DirectorCamera& camera, bool clearAction);
    void Clear();
    void AllowCameraReset();
    void OnPointerUp();

    const DirectorCamera& directorCamera() const { return mDirectorCamera; }
    std::string GetRenderTexture() const { return cameraTexture ? cameraTexture->texture : std::string(); }
    std::string GetTitle() const { return cameraTitle ? cameraTitle->text : std::string(); }

private:
    DirectorCamera mDirectorCamera;
    std::string mDefaultTexture;
    platform::Subscription mRelease;
};
