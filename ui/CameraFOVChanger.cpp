/*
 * On 4:3 screens, replaces this object's camera field of view with _FOV once at start; other
 * ratios keep the camera's own.
 */
#include "ui/CameraFOVChanger.h"

#include "platform/content/Registry.h"
#include "platform/render/Camera.h"
#include "ui/ScreenAspectRatio.h"

CABIN_REGISTER_COMPONENT(CameraFOVChanger);

void CameraFOVChanger::Start() {
    auto* camera = GetComponent<platform::Camera>();
    if (camera && ScreenAspectRatio::GetAspectRatio() == AspectRatio::R_4x3) camera->fieldOfView = _FOV;
}
