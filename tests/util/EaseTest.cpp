/*
 * Pins the three forms of each easing curve (in, out and in-out) by their end points, by a table
 * of known values and by the seam in the middle of the in-out form. Apply turns a Shape value into
 * the matching Ease call, so loops and table rows can carry the form as plain data. The tests
 * share no changing state and can run in any order. SCOPED_TRACE prints the enumerators as
 * numbers, because a failure inside a loop would not otherwise say which curve broke.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "util/Ease.h"

namespace {

enum class Shape { In, Out, InOut };

float Apply(Shape shape, float k, eEaseType type) {
    switch (shape) {
        case Shape::In: return Ease::In(k, type);
        case Shape::Out: return Ease::Out(k, type);
        case Shape::InOut: return Ease::InOut(k, type);
    }
    // Reached when shape holds none of the named values; -1 matches no expected result here, so
    // such a call fails its check.
    return -1;
}

// The end point and join tests loop over this list, so a new curve goes unchecked by them until it
// is added here.
const eEaseType cAllTypes[] = {
    eEaseType::Linear,      eEaseType::Quadratic,   eEaseType::Cubic,    eEaseType::Quartic,
    eEaseType::Quintic,     eEaseType::Sinusoidal,  eEaseType::Exponential, eEaseType::Circular,
    eEaseType::Elastic,     eEaseType::Back,        eEaseType::Bounce,
};

TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (eEaseType type : cAllTypes) {
        for (Shape shape : {Shape::In, Shape::Out, Shape::InOut}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << " shape " << static_cast<int>(shape));
            // The comparison is exact, so a formula that merely comes close fails: 2^(10k - 10),
            // which fits the exponential In entry below, gives about 0.00098 at k = 0.
            EXPECT_EQ(Apply(shape, 0.0f, type), 0.0f);
            EXPECT_EQ(Apply(shape, 1.0f, type), 1.0f);
        }
    }
}

// One sample of one curve. The forms are tied together: for Bounce, In(0.5) = 1 - Out(0.5) = 1 -
// 0.765625 = 0.234375, and InOut(0.25) is half of that, 0.1171875.
struct EaseCase {
    Shape shape;
    eEaseType type;
    float k;
    float expected;
};

// Values worked out by hand from the curve definitions.
const EaseCase cCases[] = {
    {Shape::In, eEaseType::Linear, 0.3f, 0.3f},
    {Shape::InOut, eEaseType::Linear, 0.7f, 0.7f},
    {Shape::Out, static_cast<eEaseType>(42), 0.3f, 0.3f},  // unknown type: linear
    {Shape::In, eEaseType::Quadratic, 0.5f, 0.25f},
    {Shape::Out, eEaseType::Quadratic, 0.5f, 0.75f},
    {Shape::InOut, eEaseType::Quadratic, 0.25f, 0.125f},
    {Shape::InOut, eEaseType::Quadratic, 0.75f, 0.875f},
    {Shape::In, eEaseType::Cubic, 0.5f, 0.125f},
    {Shape::InOut, eEaseType::Cubic, 0.75f, 0.9375f},
    {Shape::Out, eEaseType::Quartic, 0.5f, 0.9375f},
    {Shape::InOut, eEaseType::Quartic, 0.75f, 0.96875f},
    {Shape::InOut, eEaseType::Quintic, 0.25f, 0.015625f},
    {Shape::Out, eEaseType::Quintic, 0.5f, 0.96875f},
    {Shape::In, eEaseType::Sinusoidal, 0.5f, 0.29289322f},
    {Shape::Out, eEaseType::Sinusoidal, 0.5f, 0.70710678f},
    {Shape::InOut, eEaseType::Sinusoidal, 0.5f, 0.5f},
    {Shape::In, eEaseType::Exponential, 0.5f, 0.03125f},
    {Shape::Out, eEaseType::Exponential, 0.5f, 0.96875f},
    {Shape::InOut, eEaseType::Exponential, 0.25f, 0.015625f},
    {Shape::InOut, eEaseType::Exponential, 0.75f, 0.984375f},
    {Shape::In, eEaseType::Circular, 0.5f, 0.13397460f},
    {Shape::Out, eEaseType::Circular, 0.5f, 0.86602540f},
    {Shape::InOut, eEaseType::Circular, 0.75f, 0.93301270f},
    {Shape::Out, eEaseType::Elastic, 0.25f, 1.125f},
    {Shape::Out, eEaseType::Elastic, 0.5f, 1.0f},
    {Shape::In, eEaseType::Elastic, 0.75f, -0.125f},
    {Shape::InOut, eEaseType::Elastic, 0.5f, 0.5f},
    {Shape::In, eEaseType::Back, 0.5f, -0.0876975f},
    {Shape::Out, eEaseType::Back, 0.5f, 1.0876975f},
    {Shape::InOut, eEaseType::Back, 0.25f, -0.09968184f},
    {Shape::InOut, eEaseType::Back, 0.75f, 1.09968184f},
    {Shape::Out, eEaseType::Bounce, 0.2f, 0.3025f},
    {Shape::Out, eEaseType::Bounce, 0.5f, 0.765625f},
    {Shape::Out, eEaseType::Bounce, 0.8f, 0.94f},
    {Shape::Out, eEaseType::Bounce, 0.95f, 0.98453125f},
    {Shape::In, eEaseType::Bounce, 0.5f, 0.234375f},
    {Shape::InOut, eEaseType::Bounce, 0.25f, 0.1171875f},
    {Shape::InOut, eEaseType::Bounce, 0.75f, 0.8828125f},
};

TEST(Ease, CurvesGiveTheirKnownValues) {
    for (const EaseCase& c : cCases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " shape "
                                        << static_cast<int>(c.shape) << " k " << c.k);
        EXPECT_NEAR(Apply(c.shape, c.k, c.type), c.expected, 1e-6f);
    }
}

TEST(Ease, BounceOutAtHalfIsExact) {
    // EXPECT_FLOAT_EQ allows four units in the last place, about 2.4e-7 at this size, which is
    // tighter than the 1e-6 used for the table.
    EXPECT_FLOAT_EQ(Ease::Out(0.5f, eEaseType::Bounce), 0.765625f);
}

// Circular is steepest at the join (its slope is unbounded there), hence the tiny step.
TEST(Ease, InOutIsContinuousAtTheJoin) {
    for (eEaseType type : cAllTypes) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type));
        // For Circular this gives about 0.499 and the other side 0.501, a gap of 0.002. A step of
        // 1e-4 would open the gap to 0.02 and break the 0.01 limit.
        float below = Ease::InOut(0.5f - 1e-6f, type);
        float above = Ease::InOut(0.5f + 1e-6f, type);
        EXPECT_NEAR(below, above, 0.01f);
        EXPECT_NEAR(Ease::InOut(0.5f, type), 0.5f, 1e-6f);
    }
}

}  // namespace
