/*
 * Keeps the region list in a function-local static, built on the first call and returned by
 * reference from then on.
 */
#include "platform/net/RoomTypes.h"

namespace platform::net {

const std::vector<std::string>& DefaultRegions() {
    static const std::vector<std::string> regions = {"asia", "au", "cae", "eu",  "in", "jp",
                                                     "ru",   "rue", "sa", "kr", "us", "usw"};
    return regions;
}

}  // namespace platform::net
