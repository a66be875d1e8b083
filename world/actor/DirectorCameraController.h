// The Director's cameras in an environment: the placed cameras the feeds choose from by act
// and location (DirectorCameraController), and the follower that stands in for the VR player on
// the Director's device (DirectorCameraFollow).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

struct DirectorCamera {
    std::string _Id;
    platform::Ref<platform::Camera> _Camera;
    std::string _LocationId;  // the area the camera watches
    int _ActNumber = 0;       // the act in which it is offered

    template <class V>
    void Fields(V& v) {
        v("_Id", _Id);
        v("_Camera", _Camera);
        v("_LocationId", _LocationId);
        v("_ActNumber", _ActNumber);
    }
};

class DirectorCameraController : public TelvoSingleton<DirectorCameraController> {
public:
    std::vector<DirectorCamera> directorCameras;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("directorCameras", directorCameras);
    }

    // Every listed camera starts switched off; the feeds switch on the ones they show.
    void Awake() override;
};

class DirectorCameraFollow : public TelvoSingleton<DirectorCameraFollow> {
public:
    platform::Ref<platform::Transform> TestCharacter;
    DirectorCamera directorCamera;  // the Director's main feed

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("TestCharacter", TestCharacter);
        v("DirectorCamera", directorCamera);
    }

    // Moves this object to the VR player's replicated pose and stands the test figure under it.
    void UpdatePosition();
};
