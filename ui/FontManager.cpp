/*
 * Chooses the font and line spacing from a stored setting and applies them to a runtime-wide list
 * of followed texts. A mode change is stored first and then announced on a shared event, on which
 * each enabled manager reads the setting again. FollowTexts adds texts to the list with their
 * authored sizes, and the registered manager restyles the list on each read. Both the event and
 * the list live in runtime services, so they do not depend on any one manager.
 */
#include "ui/FontManager.h"

#include <algorithm>

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "util/StringExtensions.h"

CABIN_REGISTER_COMPONENT(FontManager);

namespace {
struct SharedFontEvent final : platform::RuntimeService {
    explicit SharedFontEvent(platform::Runtime&) {}
    platform::Event<FontManager*> onChangeFont;
};

struct FollowedTexts final : platform::RuntimeService {
    explicit FollowedTexts(platform::Runtime&) {}
    struct Entry {
        platform::Ref<platform::Text> text;
        // ModifyFont overwrites the text's fontSize, so sizes are mapped from this value. With
        // entries 30 to 24 and 24 to 20, mapping the current size again would shrink a 30 text to
        // 20.
        int authoredSize = 0;
    };
    std::vector<Entry> entries;

    // Has to run before the entries are used, as ApplyToFollowedTexts dereferences each text
    // unchecked.
    void DropGone() { std::erase_if(entries, [](const Entry& e) { return !e.text; }); }
};
}  // namespace

void FontManager::FollowTexts(platform::GameObject& root) {
    platform::Runtime* rt = platform::Runtime::Current();
    if (!rt) return;
    auto& followed = rt->Service<FollowedTexts>();
    followed.DropGone();
    FontManager* manager = Get();
    for (platform::Text* text : root.GetComponentsInChildren<platform::Text>(true)) {
        // A text already followed may carry a mapped size by now; adding it again would record
        // that as its authored one.
        const bool known = std::any_of(followed.entries.begin(), followed.entries.end(),
                                       [&](const FollowedTexts::Entry& e) { return e.text == text; });
        if (known) continue;
        followed.entries.push_back({platform::Ref<platform::Text>(text), text->fontSize});
        // With no manager yet, the entry waits in the list until a registered manager reads the
        // preference.
        if (manager) manager->ModifyFont(*text, text->fontSize);
    }
}

void FontManager::ApplyToFollowedTexts() const {
    auto& followed = runtime().Service<FollowedTexts>();
    followed.DropGone();
    for (const auto& entry : followed.entries) ModifyFont(*entry.text, entry.authoredSize);
}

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
    // Subscribes on the first update only; the flag keeps later frames from adding the handler
    // again.
    if (mFontChangedListening) return;
    mFontChangedSubscription = OnFontChanged.Add([this] { ReadPlayerPreference(); });
    mFontChangedListening = true;
}

void FontManager::ReadPlayerPreference() {
    // Only a stored 1 turns the mode on; a missing key or any other number gives the normal font.
    const bool dyslexic = platform::Settings::Current().GetInt(DYSLEXIC_KEY, 0) == 1;
    CurrentFont = dyslexic ? DyslexicFont : Font;
    platform::Log::Info("Current Font is " + (CurrentFont ? CurrentFont->name() : std::string("(none)")));
    CurrentLineSpacing = dyslexic ? DyslexicLineSpacing : LineSpacing;
    platform::Log::Info("Current Line Spacing is " + StringExtensions::FloatText(CurrentLineSpacing));
    // Only the device's registered manager speaks for its texts.
    if (Get() == this) ApplyToFollowedTexts();
}

void FontManager::StoreMode(int value) {
    // Must precede the event, since its listeners, this manager included when enabled, take the
    // mode from the settings and not from the sender.
    platform::Settings::Current().SetInt(DYSLEXIC_KEY, value);  // written through at once
    OnChangeFont().Invoke(this);
}

void FontManager::EnableDyslexicFont() { StoreMode(1); }
void FontManager::DisableDyslexicFont() { StoreMode(0); }

// The null test matters when no dyslexic font is assigned: two null pointers would otherwise
// compare equal and turn on the size map.
bool FontManager::IsUsingDyslexicFont() const { return CurrentFont != nullptr && CurrentFont == DyslexicFont; }

// Maps only in the dyslexic font. The first entry for a size wins, and a size without an entry is
// returned unchanged.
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
