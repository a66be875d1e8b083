/*
 * Show and Hide keep the list of visible popups and call the volume hooks, all held in one
 * PopupShared service per runtime. Shared() dereferences the current runtime, so there must be one
 * whenever these functions are called.
 */
#include "ui/UIPopupBase.h"

#include <algorithm>

namespace {

// Per device: what "shared by all popups" means when two devices run in one process.
struct PopupShared final : platform::RuntimeService {
    explicit PopupShared(platform::Runtime&) {}
    std::function<void()> lower;
    std::function<void()> louder;
    std::vector<platform::Ref<UIPopupBase>> active;
};

PopupShared& Shared() { return platform::Runtime::Current()->Service<PopupShared>(); }

void RemoveActive(UIPopupBase* popup) {
    auto& list = Shared().active;
    // Removes each entry of this popup, so one Hide undoes two Shows in a row, and drops empty
    // references in the same pass.
    std::erase_if(list, [popup](const platform::Ref<UIPopupBase>& p) { return !p || p.get() == popup; });
}

}  // namespace

std::function<void()>& UIPopupBase::OnShowLowerVolumn() { return Shared().lower; }
std::function<void()>& UIPopupBase::OnHideLouderVolumn() { return Shared().louder; }

std::vector<UIPopupBase*> UIPopupBase::ActivePopups() {
    std::vector<UIPopupBase*> out;
    for (auto& p : Shared().active)
        if (p) out.push_back(p.get());
    return out;
}

void UIPopupBase::Show() {
    gameObject().SetActive(true);
    if (_Root) _Root->SetActive(true);
    mVisible = true;
    Shared().active.push_back(platform::Ref<UIPopupBase>(this));
    if (auto& lower = Shared().lower) lower();
}

void UIPopupBase::Hide() {
    if (_Root) _Root->SetActive(false);
    mVisible = false;
    RemoveActive(this);
    // Handlers run after this popup has left the list and before the check below, so if one of
    // them shows another popup, the louder hook is not called here.
    OnClose.Invoke(*this, TelvoPopUpCloseEvent{});
    if (auto& louder = Shared().louder; louder && ActivePopups().empty()) louder();
}

void UIPopupBase::OnDestroy() { RemoveActive(this); }
