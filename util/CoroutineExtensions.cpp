/*
 * Each coroutine holds its callback by value across the wait, then calls it unless it is empty.
 */
#include "util/CoroutineExtensions.h"

platform::Routine CoroutineExtensions::ActNextUpdate(std::function<void()> action) {
    co_await platform::NextFrame();
    if (action) action();
}

platform::Routine CoroutineExtensions::ActAfterDelay(std::function<void()> action, float delay) {
    co_await platform::Seconds(delay);
    if (action) action();
}
