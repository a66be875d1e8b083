/*
 * Prints both components with two decimals, for example "(1.50, -2.00)".
 */
#include "data/Vector2Serializable.h"

#include <cstdio>

std::string Vector2Serializable::ToString() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
    return buffer;
}
