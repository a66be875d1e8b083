/*
 * Builds one message for both outcomes: a debug build prints and flushes it before aborting, while
 * an NDEBUG build logs it and returns.
 */
#include "platform/core/NoCurrentDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace platform {

void NoCurrentDevice(std::string_view what) {
    const std::string text = std::string(what) + " was asked for with no current device";
#ifndef NDEBUG
    std::fprintf(stderr, "[error] %s: a wiring fault, stopping.\n", text.c_str());
    std::fflush(stderr);
    std::abort();
#else
    Log::Error(text + "; ignored.");
#endif
}

}  // namespace platform
