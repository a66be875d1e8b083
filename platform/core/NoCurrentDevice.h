// Device state asked for while no device (runtime) is current is a wiring fault: code ran
// outside any device's frame or scope. A debug build stops there, naming what was asked for, so
// the fault is found where it is; a release build logs it and the caller goes on with a
// throwaway stand-in, so nothing happens.
#pragma once

#include <string_view>

namespace platform {

void NoCurrentDevice(std::string_view what);

}  // namespace platform
