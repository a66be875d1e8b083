// TelvoQualityLevel: the device's graphics quality; the value is the engine's quality index.
#pragma once

#include "data/XmlMapping.h"
#include "platform/core/EnumNames.h"

enum class TelvoQualityLevel { Low = 0, Medium = 1, High = 2 };

CABIN_ENUM_NAMES(TelvoQualityLevel, {TelvoQualityLevel::Low, "Low"}, {TelvoQualityLevel::Medium, "Medium"},
                 {TelvoQualityLevel::High, "High"});

template <>
struct XmlType<TelvoQualityLevel> {
    static constexpr const char* name = "TelvoQualityLevel";
};
