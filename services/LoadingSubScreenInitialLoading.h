// LoadingSubScreenInitialLoading: the start-up sub-screen. While shown it is the loading
// screen's message callback and writes each message into _TextField.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/ILoadingSubScreen.h"

namespace platform {
class Text;
}

class LoadingSubScreenInitialLoading : public platform::Behaviour, public ILoadingSubScreen {
public:
    platform::Ref<platform::Text> _TextField;

    template <class V>
    void Fields(V& v) {
        v("_TextField", _TextField);
    }

    void Show() override;
    void Hide() override;
    void SetMessage(const std::string& message);
};
