// FontManager: the reading font of the device's texts: the normal face or, in the
// dyslexia-friendly mode, the dyslexic face with its own line spacing and a size map. The mode
// is stored under "dyslexicMode" (1 = on) and saved at once when changed; every font manager of
// the device re-reads it when the shared OnChangeFont event fires. The texts of the interface
// templates follow the font in force (FollowTexts), whichever of the two comes first.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "services/TelvoSingleton.h"

class FontManager : public TelvoSingleton<FontManager> {
public:
    static constexpr const char* DYSLEXIC_KEY = "dyslexicMode";

    struct DyslexicFontSizeMap {
        int32_t FontSize = 0;
        int32_t DyslexicFontSize = 0;
        template <class V>
        void Fields(V& v) {
            v("FontSize", FontSize);
            v("DyslexicFontSize", DyslexicFontSize);
        }
    };

    std::shared_ptr<platform::Font> Font;
    float LineSpacing = 1;
    std::shared_ptr<platform::Font> DyslexicFont;
    float DyslexicLineSpacing = 0.8f;
    std::vector<DyslexicFontSizeMap> DyslexicFontSizes;

    std::shared_ptr<platform::Font> CurrentFont;
    float CurrentLineSpacing = 1;
    // Raise it to make the manager read the stored mode again.
    platform::Event<> OnFontChanged;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("Font", Font);
        v("LineSpacing", LineSpacing);
        v("DyslexicFont", DyslexicFont);
        v("DyslexicLineSpacing", DyslexicLineSpacing);
        v("DyslexicFontSizes", DyslexicFontSizes);
    }

    // The device's shared change event (sender: the manager that changed the mode).
    static platform::Event<FontManager*>& OnChangeFont();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void EnableDyslexicFont();
    void DisableDyslexicFont();
    bool IsUsingDyslexicFont() const;
    static const char* GetDyslexicKey() { return DYSLEXIC_KEY; }
    void ReadPlayerPreference();
    int GetFontSize(int size) const;
    void ModifyFont(platform::Text& text, int size) const;
    void ChangeFont(FontManager* sender);

    // From now on the texts under root take the reading font, each at the size it was
    // authored with (mapped for the dyslexic face); at once when a manager is present, else
    // when one appears.
    static void FollowTexts(platform::GameObject& root);

private:
    void ApplyToFollowedTexts() const;
    void StoreMode(int value);

    platform::Subscription mChangeFontSubscription;
    platform::Subscription mFontChangedSubscription;
    bool mFontChangedListening = false;
};
