/*
 * Scales the speed by the frame time, so the turn rate does not depend on the frame rate.
 */
#include "world/ambience/RotateObject.h"

#include "platform/content/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(RotateObject);

void RotateObject::Update() { transform().Rotate(mRotateSpeed * platform::Time::deltaTime()); }
