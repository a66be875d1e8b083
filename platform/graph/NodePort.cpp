/*
 * Handles a port's side of its connections, which are non-owning pointers held by both ends.
 */
#include "platform/graph/NodePort.h"

#include <algorithm>

#include "platform/graph/Node.h"

namespace platform::graph {

NodePort* NodePort::GetConnection(int i) const {
    if (i < 0 || i >= ConnectionCount()) return nullptr;
    return mConnections[static_cast<size_t>(i)];
}

std::string NodePort::ToString() const { return mNode.id() + "." + mName; }

void NodePort::Unlink(NodePort& other) { std::erase(mConnections, &other); }

void NodePort::UnlinkAll() {
    // Unlink changes only the partner's list, so this loop's own list stays intact until the
    // clear.
    for (NodePort* other : mConnections) other->Unlink(*this);
    mConnections.clear();
}

}  // namespace platform::graph
