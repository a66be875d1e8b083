// Ease: maps a progress value k in [0, 1] onto an easing curve, in three shapes (In, Out,
// InOut). The curves are Robert Penner's equations in tween.js's parameterisation; every curve
// gives exactly 0 at k = 0 and 1 at k = 1. An unknown curve type returns k unchanged.
#pragma once

enum class eEaseType {
    Linear = 0,
    Quadratic = 1,
    Cubic = 2,
    Quartic = 3,
    Quintic = 4,
    Sinusoidal = 5,
    Exponential = 6,
    Circular = 7,
    Elastic = 8,
    Back = 9,
    Bounce = 10,
};

class Ease {
public:
    static float In(float delta, eEaseType type);
    static float Out(float delta, eEaseType type);
    static float InOut(float delta, eEaseType type);
};
