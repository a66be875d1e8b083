/*
 * Converts the configuration record to and from XML and folds its named filters into one channel
 * mask.
 */
#include "data/DebugConfig.h"

#include "data/SerializationBase.h"

DebugConfig DebugConfig::Read(std::string_view text) { return XmlDeserializeFromString<DebugConfig>(text, "TelvoConfiguration"); }

void DebugConfig::Write(const std::filesystem::path& fileName) const {
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + XmlSerializeToString(*this);
    SerializationBase::WriteBytesAtomically(fileName, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

MessageFilter DebugConfig::GetFilter() const {
    int32_t combined = 0;
    bool none = false;
    for (const NamedFilter& entry : NamedFilters) {
        if (!entry.Enabled) continue;
        if (entry.Filter == MessageFilter::All) return MessageFilter::All;
        // Only noted, not returned, because an All further down the list still wins: None then All
        // gives All, while None then Crew3 gives None.
        if (entry.Filter == MessageFilter::None) none = true;
        combined |= static_cast<int32_t>(entry.Filter);
    }
    return none ? MessageFilter::None : static_cast<MessageFilter>(combined);
}
