// UIPopupRootEffect: marks a popup's root for show and hide effects.
#pragma once

#include "platform/core/Component.h"

class UIPopupRootEffect : public platform::Behaviour {};
