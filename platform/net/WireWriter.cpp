/*
 * Encodes a call parameter as a WireTag byte followed by its payload, the layout that
 * WireReader::Value reads back.
 */
#include "platform/net/WireWriter.h"

namespace platform::net {

void WireWriter::Value(const RpcValue& value) {
    // The cases are positions in the RpcValue variant, so its type order and these numbers must
    // change together.
    switch (value.index()) {
        case 0:
            U8(static_cast<uint8_t>(WireTag::Int32));
            I32(std::get<int32_t>(value));
            break;
        case 1:
            U8(static_cast<uint8_t>(WireTag::Bool));
            U8(std::get<bool>(value) ? 1 : 0);
            break;
        case 2:
            U8(static_cast<uint8_t>(WireTag::String));
            Str(std::get<std::string>(value));
            break;
        case 3:
            U8(static_cast<uint8_t>(WireTag::Vec3));
            Vec3(std::get<glm::vec3>(value));
            break;
        case 4: {
            const auto& array = std::get<std::vector<glm::vec3>>(value);
            U8(static_cast<uint8_t>(WireTag::Vec3Array));
            // The count field holds at most 65535, so the size must be capped beforehand. Three
            // vectors take 1 + 2 + 36 = 39 bytes, tag included.
            U16(static_cast<uint16_t>(array.size()));
            for (const glm::vec3& v : array) Vec3(v);
            break;
        }
    }
}

}  // namespace platform::net
