// InfoPages: what a panel of information pages with one button per page does when a page opens
// or closes (the Director's options and the VR menu). The open page shows, its button goes
// inactive with its text colour switched off, the scroll view scrolls that page and the panel's
// title becomes the button's label; closing undoes the page and the button.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace InfoPages {

void Open(platform::GameObject* page, platform::Button* button, platform::ScrollRect* scroll, platform::Text* title);
void Close(platform::GameObject* page, platform::Button* button);
// Started after Open: the new page's layout settles in this frame, so its top is set next frame.
platform::Routine ScrollToTopNextFrame(platform::Ref<platform::ScrollRect> scroll);

}  // namespace InfoPages
