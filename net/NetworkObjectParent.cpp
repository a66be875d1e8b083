/*
 * Places a networked object in the scene by making its transform a child of this component's
 * transform.
 */
#include "net/NetworkObjectParent.h"

#include "platform/content/Registry.h"
#include "platform/core/Transform.h"

CABIN_REGISTER_COMPONENT(NetworkObjectParent);

void NetworkObjectParent::AssignParent(platform::Transform& networkObj) { networkObj.SetParent(&transform()); }
