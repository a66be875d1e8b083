// Screens of an overlay view that also reach into its screen-space or world-space companion.
#pragma once

class IUIScreenOverlayExtention {
public:
    virtual ~IUIScreenOverlayExtention() = default;
    virtual bool IsExtendedToWorldSpaceUi() const = 0;
    virtual bool IsExtendedToScreenSpaceUi() const = 0;
};
