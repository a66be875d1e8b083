/*
 * Both queries test for an empty mask first, so unmapped actions skip the platform call.
 */
#include "vrui/VrHandControls.h"

#include "platform/vr/VrService.h"

bool VrHandControls::Get(uint32_t buttons) { return buttons != platform::ButtonNone && platform::Vr::Get(buttons); }

bool VrHandControls::GetDown(uint32_t buttons) {
    return buttons != platform::ButtonNone && platform::Vr::GetDown(buttons);
}
