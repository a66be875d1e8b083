#include "ui/FontManager.h"

#include <sstream>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

CABIN_REGISTER_COMPONENT(FontManager);

namespace {
struct SharedFontEvent final : platform::RuntimeService {
    explicit SharedFontEvent(platform::Runtime&) {}
    platform::Event<FontManager*> onChangeFont;
};
}  // namespace

platform::Event<FontManager*>& FontManager::OnChangeFont() {
    return platform::Runtime::Current()->Service<SharedFontEvent>().onChangeFont;
}

void FontManager::OnEnable() {
    mChangeFontSubscription = OnChangeFont().Add([this](FontManager* sender) { ChangeFont(sender); });
    ReadPlayerPreference();
}

void FontManager::OnDisable() { mChangeFontSubscription.Reset(); }

void FontManager::Start() { ReadPlayerPreference(); }

void FontManager::Update() {
    if (mFontChangedListening) return;
    mFontChangedSubscription = OnFontChanged.Add([this] { ReadPlayerPreference(); });
    mFontChangedListening = true;
}

void FontManager::ReadPlayerPreference() {
    const bool dyslexic = platform::Settings::Current().GetInt(DYSLEXIC_KEY, 0) == 1;
    CurrentFont = dyslexic ? DyslexicFont : Font;
    platform::Log::Info("Current Font is " + (CurrentFont ? CurrentFont->name() : std::string("(none)")));
    CurrentLineSpacing = dyslexic ? DyslexicLineSpacing : LineSpacing;
    std::ostringstream spacing;
    spacing << CurrentLineSpacing;
    platform::Log::Info("Current Line Spacing is " + spacing.str());
}

void FontManager::StoreMode(int value) {
    platform::Settings::Current().SetInt(DYSLEXIC_KEY, value);  // written through at once
    OnChangeFont().Invoke(this);
}

void FontManager::EnableDyslexicFont() { StoreMode(1); }
void FontManager::DisableDyslexicFont() { StoreMode(0); }

bool FontManager::IsUsingDyslexicFont() const { return CurrentFont != nullptr && CurrentFont == DyslexicFont; }

int FontManager::GetFontSize(int size) const {
    if (!IsUsingDyslexicFont()) return size;
    for (const auto& entry : DyslexicFontSizes)
        if (entry.FontSize == size) return entry.DyslexicFontSize;
    return size;
}

void FontManager::ModifyFont(platform::Text& text, int size) const {
    text.font = CurrentFont;
    text.lineSpacing = CurrentLineSpacing;
    text.fontSize = GetFontSize(size);
}

void FontManager::ChangeFont(FontManager*) { ReadPlayerPreference(); }
