// Light: state only (what a renderer would be told).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace platform {

class Light : public Behaviour {
public:
    enum class Type { Spot = 0, Directional = 1, Point = 2 };

    // The type doesn't limit the other fields: range and spotAngle are stored and visited by
    // Fields even for a Directional light.
    Type type = Type::Point;
    float intensity = 1.0f;
    Color color{1, 1, 1, 1};
    float range = 10.0f;
    float spotAngle = 30.0f;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("lightType", type);  // "type" names the component in content
        v("intensity", intensity);
        v("color", color);
        v("range", range);
        v("spotAngle", spotAngle);
    }
    // RenderWorld lists lights by plain pointer, so OnDisable must take off what OnEnable put on,
    // or viewers would read a light that is off or gone.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::Light::Type, {platform::Light::Type::Spot, "Spot"},
                 {platform::Light::Type::Directional, "Directional"}, {platform::Light::Type::Point, "Point"});
