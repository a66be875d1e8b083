/*
 * Holds the object's side of a grab: which hand has it, by which collider, and the physics mode to
 * give back afterwards. A Grabber calls GrabBegin and GrabEnd in pairs and moves the object in
 * between.
 */
#include "platform/vr/Grabbable.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vr/Grabber.h"
#include "platform/vr/VrService.h"

CABIN_REGISTER_COMPONENT_AS(platform::Grabbable, "Grabbable");
CABIN_REGISTER_COMPONENT_AS(platform::DistanceGrabbable, "DistanceGrabbable");

namespace platform {

std::vector<Collider*> Grabbable::grabPoints() const {
    std::vector<Collider*> out;
    // Empty references are skipped, so a list holding nothing else counts as unset.
    for (auto& r : _grabPoints)
        if (r) out.push_back(r.get());
    if (!out.empty()) return out;
    // A trigger on the object senses (a torch's beam, a zone); its solid parts are what a
    // hand holds. Only an object with nothing solid is held by its triggers.
    const std::vector<Collider*> all = gameObject().GetComponentsInChildren<Collider>();
    for (Collider* c : all)
        if (!c->isTrigger()) out.push_back(c);
    return out.empty() ? all : out;
}

void Grabbable::GrabBegin(Grabber& hand, Collider& grabPoint) {
    mGrabbedBy.Reset(&hand);
    mGrabbedCollider.Reset(&grabPoint);
    if (auto* body = GetComponent<Rigidbody>()) {
        // Saved for GrabEnd. A hand that takes the object over releases it from the other hand
        // first, so this reads the object's own mode.
        mWasKinematic = body->isKinematic();
        body->SetKinematic(true);
    }
}

void Grabbable::GrabEnd(const Vec3& linearVelocity, const Vec3& angularVelocity) {
    if (auto* body = GetComponent<Rigidbody>()) {
        // The old mode returns before the velocities are set, so they reach the body as it was
        // before the grab.
        body->SetKinematic(mWasKinematic);
        body->SetVelocity(linearVelocity);
        body->SetAngularVelocity(angularVelocity);
    }
    mGrabbedBy.Reset();
    mGrabbedCollider.Reset();
}

void Grabbable::OnDisable() {
    // The hand calls back into GrabEnd with zero velocity, which clears both references here.
    if (Grabber* hand = mGrabbedBy.get()) hand->ForceRelease(*this);
}

void DistanceGrabbable::OnEnable() {
    Grabbable::OnEnable();
    runtime().Service<VrService>().AddDistanceGrabbable(*this);
}

void DistanceGrabbable::OnDisable() {
    Grabbable::OnDisable();
    SetTargeting(false, false);
    if (auto* vr = runtime().FindService<VrService>()) vr->RemoveDistanceGrabbable(*this);
}

}  // namespace platform
