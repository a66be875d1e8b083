/*
 * Gives each object the anchor its Refs share, and starts deferred or immediate destruction.
 * Destroy marks an object before queueing it with its runtime, so repeated calls are ignored;
 * DestroyImmediate goes straight to the virtual DestroyNow.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

Object::Object() : mAnchor(std::make_shared<detail::Anchor>()) { mAnchor->target = this; }

// Refs may outlive the object but keep the anchor alive, so they can still read null.
Object::~Object() { mAnchor->target = nullptr; }

static Runtime* RuntimeOf(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return &go->runtime();
    if (auto* c = dynamic_cast<Component*>(object)) return &c->runtime();
    return nullptr;
}

void Object::Destroy(Object* object) {
    if (!object || object->mPendingDestroy) return;
    Runtime* rt = RuntimeOf(object);
    if (!rt) return;
    object->mPendingDestroy = true;
    rt->QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->DestroyNow();
}

}  // namespace platform
