// NamedFilter: one configured channel and whether it is on.
#pragma once

#include "data/MessageFilter.h"

struct NamedFilter {
    static constexpr const char* XmlName = "NamedFilter";

    MessageFilter Filter = MessageFilter::None;
    bool Enabled = false;

    // Must be written out, because the two-argument constructor suppresses the implicit default
    // one. It yields None, switched off.
    NamedFilter() = default;
    NamedFilter(MessageFilter filter, bool enabled) : Filter(filter), Enabled(enabled) {}
    // Compares both members, so the same channel on and off counts as different.
    bool operator==(const NamedFilter&) const = default;

    template <class V>
    void Fields(V& v) {
        v("Filter", Filter);
        v("Enabled", Enabled);
    }
};
