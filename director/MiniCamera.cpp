/*
 * Binds one feed widget to a director camera and returns it to its idle look. Awake has to run
 * before Clear, since it saves the texture that Clear puts back. A button release reaches the swap
 * listeners through OnCameraClicked, with this feed as the argument.
 */
#include "director/MiniCamera.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

CABIN_REGISTER_COMPONENT(MiniCamera);

void MiniCamera::Awake() {
    if (cameraTexture) mDefaultTexture = cameraTexture->texture;
    if (auto* button = GetComponent<platform::Button>()) mRelease = button->onRelease.Add([this] { OnPointerUp(); });
}

void MiniCamera::Setup(const DirectorCamera& camera, bool clearAction) {
    mDirectorCamera = camera;
    if (camera._Camera) camera._Camera->gameObject().SetActive(true);
    if (cameraTexture) cameraTexture->texture = camera._Camera ? camera._Camera->targetTexture : std::string();
    if (cameraTitle) cameraTitle->text = camera._Id;
    if (staticAnim) {
        staticAnim->SetBool(cTvActive, true);
        staticAnim->keepAnimatorStateOnDisable = true;
    }
    // With false, earlier subscribers stay attached and act on the new camera.
    if (clearAction) OnCameraClicked.Clear();
}

void MiniCamera::Clear() {
    mDirectorCamera = DirectorCamera{};
    if (cameraTexture) cameraTexture->texture = mDefaultTexture;
    if (cameraTitle) cameraTitle->text.clear();
    OnCameraClicked.Clear();
    if (staticAnim) {
        staticAnim->SetBool(cTvActive, false);
        staticAnim->keepAnimatorStateOnDisable = false;
    }
}

// Lowers only the animator flag; camera, texture, title and subscribers stay, unlike after Clear.
void MiniCamera::AllowCameraReset() {
    if (staticAnim) staticAnim->SetBool(cTvActive, false);
}

void MiniCamera::OnPointerUp() {
    if (OnCameraClicked.HasListeners()) OnCameraClicked.Invoke(*this);
}
