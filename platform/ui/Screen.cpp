/*
 * Reads and writes the size held by the current runtime's Screen service; without a runtime, or
 * with a size not above 0, setting does nothing.
 */
#include "platform/ui/Screen.h"

namespace platform {

int Screen::width() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Service<Screen>().mWidth : 1920;
}

int Screen::height() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Service<Screen>().mHeight : 1080;
}

void Screen::SetResolution(int width, int height) {
    Runtime* rt = Runtime::Current();
    if (!rt || width <= 0 || height <= 0) return;
    Screen& s = rt->Service<Screen>();
    s.mWidth = width;
    s.mHeight = height;
}

}  // namespace platform
