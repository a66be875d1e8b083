// ILoadingSubScreen: the part of the loading screen made from a template; shown once, and
// gone (destroyed) once hidden.
#pragma once

class ILoadingSubScreen {
public:
    virtual ~ILoadingSubScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
