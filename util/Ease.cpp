/*
 * Computes easing curves in double precision, with one internal function per shape behind float
 * entry points that return the ends unchanged. InOut joins a half-size In to a half-size Out,
 * meeting at 0.5. Progress is not clamped, so callers must keep it in [0, 1]; beyond that the
 * circular curves can take the root of a negative number.
 */
#include "util/Ease.h"

#include <cmath>

namespace {

constexpr double cPi = 3.14159265358979323846;
constexpr double cBackOvershoot = 1.70158;
constexpr double cBackOvershootInOut = cBackOvershoot * 1.525;
constexpr double cElasticPeriod = 0.4;

double Power(double k, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= k;
    return r;
}

// Quadratic .. Quintic are the powers 2 .. 5.
int PowerOf(eEaseType type) {
    // Depends on the enum's numbering: Quadratic is 1 and gives 2, Quintic is 4 and gives 5.
    // Renumbering eEaseType would change the exponents.
    return static_cast<int>(type) + 1;
}

// Four parabolas of equal steepness, each shifted to the middle of its stretch and raised so that
// neighbours meet at 1. For k = 0.5 the second applies: k becomes about -0.04545, and the result
// is 0.015625 + 0.75 = 0.765625.
double BounceOut(double k) {
    if (k < 1 / 2.75) return 7.5625 * k * k;
    if (k < 2 / 2.75) {
        k -= 1.5 / 2.75;
        return 7.5625 * k * k + 0.75;
    }
    if (k < 2.5 / 2.75) {
        k -= 2.25 / 2.75;
        return 7.5625 * k * k + 0.9375;
    }
    k -= 2.625 / 2.75;
    return 7.5625 * k * k + 0.984375;
}

// BounceOut turned half round about the centre, so k = 0.5 gives 1 - 0.765625 = 0.234375.
double BounceIn(double k) { return 1 - BounceOut(1 - k); }

// At k = 1 the angle is -pi/2 and the wave is -1, which is why the rising curves negate it to
// arrive at a positive value.
double ElasticWave(double k) { return std::sin((k - 1.1) * 2 * cPi / cElasticPeriod); }

double In(double k, eEaseType type) {
    switch (type) {
        case eEaseType::Quadratic:
        case eEaseType::Cubic:
        case eEaseType::Quartic:
        case eEaseType::Quintic: return Power(k, PowerOf(type));
        case eEaseType::Sinusoidal: return 1 - std::cos(k * cPi / 2);
        // The power alone would give 1/1024 at k = 0, so zero is answered separately.
        case eEaseType::Exponential: return k == 0 ? 0 : std::pow(1024.0, k - 1);
        case eEaseType::Circular: return 1 - std::sqrt(1 - k * k);
        case eEaseType::Elastic:
            if (k == 0) return 0;
            if (k == 1) return 1;
            return -std::pow(2.0, 10 * (k - 1)) * ElasticWave(k);
        // Dips below 0 before rising: k = 0.5 gives about -0.088. Users of the result must accept
        // values outside [0, 1].
        case eEaseType::Back: return k * k * ((cBackOvershoot + 1) * k - cBackOvershoot);
        case eEaseType::Bounce: return BounceIn(k);
        default: return k;
    }
}

double Out(double k, eEaseType type) {
    switch (type) {
        case eEaseType::Quadratic:
        case eEaseType::Cubic:
        case eEaseType::Quartic:
        case eEaseType::Quintic: return 1 - Power(1 - k, PowerOf(type));
        case eEaseType::Sinusoidal: return std::sin(k * cPi / 2);
        case eEaseType::Exponential: return k == 1 ? 1 : 1 - std::pow(2.0, -10 * k);
        case eEaseType::Circular: return std::sqrt(1 - (k - 1) * (k - 1));
        case eEaseType::Elastic:
            if (k == 0) return 0;
            if (k == 1) return 1;
            return std::pow(2.0, -10 * k) * std::sin((k - 0.1) * 2 * cPi / cElasticPeriod) + 1;
        case eEaseType::Back: {
            double j = k - 1;
            return j * j * ((cBackOvershoot + 1) * j + cBackOvershoot) + 1;
        }
        case eEaseType::Bounce: return BounceOut(k);
        default: return k;
    }
}

double InOut(double k, eEaseType type) {
    switch (type) {
        case eEaseType::Quadratic:
        case eEaseType::Cubic:
        case eEaseType::Quartic:
        case eEaseType::Quintic: {
            int n = PowerOf(type);
            // For Quadratic, k = 0.25 gives 0.5 * 0.25 = 0.125, and k = 0.75 mirrors it in the
            // line below with 0.875.
            if (k < 0.5) return 0.5 * Power(2 * k, n);
            return 1 - 0.5 * Power(2 - 2 * k, n);
        }
        case eEaseType::Sinusoidal: return 0.5 * (1 - std::cos(cPi * k));
        case eEaseType::Exponential:
            if (k == 0) return 0;
            if (k == 1) return 1;
            k *= 2;
            if (k < 1) return 0.5 * std::pow(1024.0, k - 1);
            return 0.5 * (2 - std::pow(2.0, -10 * (k - 1)));
        case eEaseType::Circular:
            k *= 2;
            if (k < 1) return -0.5 * (std::sqrt(1 - k * k) - 1);
            // k now runs from -1 to 0, so this half starts at 0.5, where the first ended, and
            // finishes at 1.
            k -= 2;
            return 0.5 * (std::sqrt(1 - k * k) + 1);
        case eEaseType::Elastic:
            if (k == 0) return 0;
            if (k == 1) return 1;
            k *= 2;
            if (k < 1) return -0.5 * std::pow(2.0, 10 * (k - 1)) * ElasticWave(k);
            // At the midpoint the doubled k is 1 and the wave is -1, so both halves give 0.5 and
            // the curve has no jump.
            return 0.5 * std::pow(2.0, -10 * (k - 1)) * ElasticWave(k) + 1;
        case eEaseType::Back: {
            constexpr double s = cBackOvershootInOut;
            k *= 2;
            if (k < 1) return 0.5 * (k * k * ((s + 1) * k - s));
            k -= 2;
            return 0.5 * (k * k * ((s + 1) * k + s) + 2);
        }
        case eEaseType::Bounce:
            if (k < 0.5) return BounceIn(2 * k) * 0.5;
            return BounceOut(2 * k - 1) * 0.5 + 0.5;
        default: return k;
    }
}

}  // namespace

// Every curve passes through (0, 0) and (1, 1); answering those exactly keeps rounding in the
// formulas (Back, Bounce, Sinusoidal) from leaving a tween a hair off its end value.
float Ease::In(float delta, eEaseType type) {
    if (delta == 0 || delta == 1) return delta;
    // The leading :: selects the file's own function; without it the name would resolve to this
    // member and recurse.
    return static_cast<float>(::In(delta, type));
}
float Ease::Out(float delta, eEaseType type) {
    if (delta == 0 || delta == 1) return delta;
    return static_cast<float>(::Out(delta, type));
}
float Ease::InOut(float delta, eEaseType type) {
    if (delta == 0 || delta == 1) return delta;
    return static_cast<float>(::InOut(delta, type));
}
