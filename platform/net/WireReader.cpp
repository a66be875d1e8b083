/*
 * Decodes strings, vectors and tagged parameters from a buffer the reader does not own, on top of
 * the fixed-width reads in the header. Failures are recorded in mFailed instead of thrown. Value
 * and SkipValue apply the same checks and advance equally on success, so a change to one belongs
 * in the other as well; otherwise the relay path and the decoder would disagree on what is valid.
 */
#include "platform/net/WireReader.h"

#include <cmath>
#include <cstring>

#include "platform/net/WireWriter.h"


namespace platform::net {

// The view points into the reader's buffer and is valid only as long as that is; Value copies it
// into a std::string for this reason.
std::string_view WireReader::Str(size_t maxBytes) {
    uint16_t length = U16();
    if (length > maxBytes) {
        mFailed = true;
        return {};
    }
    if (!Need(length)) return {};
    std::string_view s(reinterpret_cast<const char*>(mData + mPos), length);
    mPos += length;
    return s;
}

glm::vec3 WireReader::Vec3() {
    glm::vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    // Testing mFailed first keeps a truncated vector from being reported as non-finite, even when
    // a component read before the cut was NaN.
    if (!mFailed && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) {
        mNonFinite = true;
        mFailed = true;
    }
    return mFailed ? glm::vec3(0.0f) : v;
}

glm::quat WireReader::Quat() {
    glm::quat q;
    q.x = F32();
    q.y = F32();
    q.z = F32();
    q.w = F32();
    if (!mFailed && !(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))) {
        mNonFinite = true;
        mFailed = true;
    }
    return mFailed ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : q;
}

bool WireReader::Skip(size_t bytes) {
    if (!Need(bytes)) return false;
    mPos += bytes;
    return true;
}

bool WireReader::Value(const WireLimits& limits, RpcValue& out) {
    switch (static_cast<WireTag>(U8())) {
        case WireTag::Int32: out = I32(); break;
        case WireTag::Bool: {
            uint8_t b = U8();
            // Only 0 and 1 are accepted, so a bool has one encoding for each value.
            if (b > 1) mFailed = true;
            out = b == 1;
            break;
        }
        case WireTag::String: out = std::string(Str(limits.maxStringBytes)); break;
        case WireTag::Vec3: out = Vec3(); break;
        case WireTag::Vec3Array: {
            uint16_t count = U16();
            // A vector takes 12 bytes, so a count of 64 needs 768 bytes still unread. Checking
            // this before the allocation means a short message cannot make the reader allocate for
            // elements it does not carry.
            if (count > limits.maxArrayCount || !Need(size_t{count} * 12)) {
                mFailed = true;
                break;
            }
            std::vector<glm::vec3> array(count);
            for (glm::vec3& v : array) v = Vec3();
            out = std::move(array);
            break;
        }
        default: mFailed = true; break;
    }
    // On false, out may already have been overwritten with a zero or empty value.
    return !mFailed;
}

bool WireReader::SkipValue(const WireLimits& limits) {
    switch (static_cast<WireTag>(U8())) {
        case WireTag::Int32: Skip(4); break;
        case WireTag::Bool:
            if (U8() > 1) mFailed = true;
            break;
        case WireTag::String: Str(limits.maxStringBytes); break;
        case WireTag::Vec3: Vec3(); break;
        case WireTag::Vec3Array: {
            uint16_t count = U16();
            if (count > limits.maxArrayCount || !Need(size_t{count} * 12)) {
                mFailed = true;
                break;
            }
            // The vectors are read, not skipped as a block, because each component must be tested
            // for being finite.
            for (uint16_t i = 0; i < count && !mFailed; ++i) Vec3();
            break;
        }
        default: mFailed = true; break;
    }
    return !mFailed;
}

}  // namespace platform::net
