#include "game/scenes/SettingsPanel.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/art/ArtNames.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Ui.h"
#include "game/ads/ADMob.h"
#include "game/content/Strings.h"
#include "game/core/Access.h"
#include "game/core/Feel.h"
#include "game/flow/SceneController.h"
#include "game/scenes/UiBuild.h"
#include "game/services/GDPR.h"
#include "game/services/ScriptMethods.h"
#include "game/util/FloatingAndRotationTweener.h"
#include "game/util/FloatingTweener.h"

namespace velmoro::game {

namespace {

using ui::Element;
using ui::Label;
using ui::Picture;
using ui::Stretch;

// Over the heads-up display and its panels, under the loading overlay
constexpr int kPopupSortingOrder = 60;
const Color kSheet{0.96f, 0.95f, 0.99f, 1.0f};
const Color kInk{0.12f, 0.12f, 0.18f, 1.0f};

Ref<Button> TextButton(const std::string& name, Transform& parent, glm::vec2 pos, glm::vec2 size,
                       const std::string& plate, const std::string& caption) {
    auto button = ui::TextButton(name, parent, pos, size, plate, caption, 46);
    button->gameObject().GetComponentInChildren<TextLabel>(true)->color = kInk;
    return button;
}

// A dimmed full-screen layer that takes the touches, with a sheet in the middle
Ref<Image> Sheet(const std::string& name, Transform& parent, glm::vec2 size) {
    auto layer = Stretch(name, parent)->gameObject().AddComponent<Image>();
    layer->color = Color{0, 0, 0, 0.6f};
    return Picture("Sheet", layer->transform(), {0, 0}, size, "", kSheet);
}

// One tab: its two buttons in the same place and its panel; the first tab starts selected
ScenePair Tab(const std::string& name, const std::string& caption, Transform& row, Transform& sheet, float x,
             bool selected) {
    ScenePair pair;
    pair.activeButton = TextButton(name + "TabOn", row, {x, 0}, {260, 110}, art::kButtonYellow, caption);
    pair.inactiveButton = TextButton(name + "TabOff", row, {x, 0}, {260, 110}, art::kButtonGrey, caption);
    pair.Panel = Ref<GameObject>(Element(name + "Panel", sheet, {0, -80}, {800, 700})->gameObject());
    pair.activeButton->gameObject().SetActive(selected);
    pair.inactiveButton->gameObject().SetActive(!selected);
    pair.Panel->SetActive(selected);
    return pair;
}

using Refreshers = std::shared_ptr<std::vector<std::function<void()>>>;

// A switch row: its name on the left, a green "On" or grey "Off" plate on the right that flips it
Ref<Button> Switch(const std::string& name, Transform& parent, float y, const std::string& caption,
                   std::function<bool()> get, std::function<void(bool)> set, const Refreshers& refreshers) {
    Label(name + "Label", parent, {-170, y}, {420, 110}, caption, 52)->color = kInk;
    auto button = TextButton(name + "Switch", parent, {220, y}, {260, 120}, art::kButtonGreen, "");
    Ref<Image> plate(button->gameObject().GetComponent<Image>());
    Ref<TextLabel> label = button->gameObject().GetComponentInChildren<TextLabel>(true);
    auto refresh = [plate, label, get] {
        const bool on = get();
        if (plate) plate->sprite = Assets::GetSprite(on ? art::kButtonGreen : art::kButtonGrey);
        if (label) label->text = Text(on ? "common.on" : "common.off");
    };
    button->onClick.AddPersistentListener([get, set, refresh] {
        set(!get());
        refresh();
    });
    refreshers->push_back(refresh);
    refresh();
    return button;
}

// Holds the stage while its object is up, as the other panels do, and lets it run again when the
// object is put away (closed, or gone with its scene)
struct HoldsTheStage : Behaviour {
    bool holding = false;
    void OnEnable() override {
        holding = true;
        Time::SetTimeScale(0);
    }
    void OnDisable() override {
        if (std::exchange(holding, false)) Time::SetTimeScale(1);
    }
};

// The language row: the language's own name on the plate; a press moves to the next language
void LanguageSwitch(Transform& parent, float y, const Refreshers& refreshers) {
    Label("LanguageLabel", parent, {-170, y}, {420, 110}, Text("settings.language"), 52)->color = kInk;
    auto button = TextButton("LanguageSwitch", parent, {220, y}, {260, 120}, art::kButtonBlue, "");
    Ref<TextLabel> label = button->gameObject().GetComponentInChildren<TextLabel>(true);
    auto refresh = [label] {
        for (const Language& l : Languages())
            if (label && CurrentLanguage() == l.code) label->text = l.name;
    };
    button->onClick.AddPersistentListener([refresh] {
        const auto& all = Languages();
        size_t at = 0;
        while (at < all.size() && CurrentLanguage() != all[at].code) ++at;
        ShowLanguage(all[(at + 1) % all.size()].code);
        refresh();
    });
    refreshers->push_back(refresh);
    refresh();
}

// Bobs that run start again under the new motion rule (a reduced one starts none)
void RestartBobs() {
    auto restart = [](Behaviour& b) {
        if (!b.isActiveAndEnabled()) return;
        b.SetEnabled(false);
        b.SetEnabled(true);
    };
    for (auto& f : FindObjectsOfType<FloatingTweener>()) restart(*f);
    for (auto& f : FindObjectsOfType<FloatingAndRotationTweener>()) restart(*f);
}

} // namespace

void ApplyPlayerSettings() {
    SetLanguage(ChosenLanguage());
    Access::ApplySettings();
}

void ShowLanguage(const std::string& code) {
    const std::string from = CurrentLanguage();
    if (!ChooseLanguage(code) || from == code) return;
    for (auto& label : FindObjectsOfType<TextLabel>(true))
        if (auto text = Retranslate(label->text, from)) label->text = *text;
}

ConsentErrorPopup BuildConsentErrorPopup() {
    auto canvas = GameObject::Create("ConsentErrorCanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortingOrder = kPopupSortingOrder;
    auto sheet = Sheet("ConsentErrorPopup", canvas->transform(), {900, 640});
    Label("Title", sheet->transform(), {0, 220}, {820, 100}, Text("consent.title"), 72)->color = kInk;
    auto text = Label("ErrorText", sheet->transform(), {0, 40}, {820, 220}, "", 42);
    text->color = Color{0.6f, 0.15f, 0.15f, 1.0f};
    auto ok = TextButton("OkButton", sheet->transform(), {0, -220}, {360, 120}, art::kButtonBlue, Text("common.ok"));
    Ref<GameObject> popup(sheet->transform().parent()->gameObject());
    ok->onClick.AddPersistentListener([popup] {
        if (popup) popup->SetActive(false);
    });
    // Hidden until an error comes
    popup->SetActive(false);
    popup->AddComponent<HoldsTheStage>();
    return {popup, text};
}

void BuildSettingsPanel(Transform& hud) {
    ScriptMethods::Register<ADMob>("InitializeAds", &ADMob::InitializeAds);

    // The gear at the right end of the top bar, beside the gem counter
    auto open = Picture("SettingsButton", hud, {-20, -15}, {110, 110}, art::kButtonBlue, Color::white(), ui::kTopRight);
    auto openButton = open->gameObject().AddComponent<Button>();
    openButton->targetGraphic = open;
    Picture("Icon", open->transform(), {0, 0}, {76, 76}, art::kIconSettings)->raycastTarget = false;

    auto sheet = Sheet("SettingsPanel", hud, {900, 1180});
    Ref<GameObject> panel(sheet->transform().parent()->gameObject());
    Transform& s = sheet->transform();
    Label("Title", s, {0, 490}, {820, 110}, Text("settings.title"), 80)->color = kInk;

    // Tabs: the game's switches first, then privacy and about
    Transform& row = Element("Tabs", s, {0, 350}, {840, 110})->transform();
    auto controller = panel->AddComponent<SceneController>();
    controller->Pairs.push_back(Tab("Game", Text("settings.tab_game"), row, s, -280, true));
    controller->Pairs.push_back(Tab("Privacy", Text("settings.tab_privacy"), row, s, 0, false));
    controller->Pairs.push_back(Tab("About", Text("settings.tab_about"), row, s, 280, false));

    auto refreshers = std::make_shared<std::vector<std::function<void()>>>();
    Transform& game = controller->Pairs[0].Panel->transform();
    Switch("Sound", game, 270, Text("settings.sound"), Feel::SoundOn, Feel::SetSoundOn, refreshers);
    Switch("Haptics", game, 140, Text("settings.haptics"), Feel::HapticsOn, Feel::SetHapticsOn, refreshers);
    LanguageSwitch(game, 10, refreshers);
    auto setMotion = [](bool on) {
        Access::SetReducedMotion(on);
        RestartBobs();
    };
    Switch("ReducedMotion", game, -120, Text("settings.reduced_motion"), Access::ReducedMotion, setMotion, refreshers);
    Switch("LargerText", game, -250, Text("settings.larger_text"), Access::LargerText, Access::SetLargerText, refreshers);

    Transform& privacy = controller->Pairs[1].Panel->transform();
    Label("Text", privacy, {0, 230}, {780, 160}, Text("settings.privacy_text"), 42)
        ->color = kInk;
    auto options = TextButton("PrivacyOptionsButton", privacy, {0, 40}, {640, 130}, art::kButtonGreen, Text("settings.privacy_options"));
    auto reset = TextButton("ResetConsentButton", privacy, {0, -140}, {640, 130}, art::kButtonRed, Text("settings.reset_consent"));

    Transform& about = controller->Pairs[2].Panel->transform();
    Label("Name", about, {0, 200}, {780, 120}, "Velmoro", 72)->color = kInk;
    Label("Version", about, {0, 80}, {780, 80}, Text("settings.version", Application::version()), 44)->color = kInk;
    Label("Credits", about, {0, -60}, {780, 140}, Text("settings.credits"), 42)->color = kInk;

    auto close = TextButton("CloseButton", s, {0, -500}, {400, 120}, art::kButtonBlue, Text("common.close"));
    // No ad buttons here: a player adjusting sound or privacy is not at a break
    panel->SetActive(false);

    // The stage stands still while the panel is up
    openButton->onClick.AddPersistentListener([panel, refreshers] {
        if (!panel) return;
        for (auto& refresh : *refreshers) refresh();
        panel->SetActive(true);
        Time::SetTimeScale(0);
    });
    close->onClick.AddPersistentListener([panel] {
        if (!panel) return;
        panel->SetActive(false);
        Time::SetTimeScale(1);
    });

    // The consent component stays active whether or not the panel is shown
    ConsentErrorPopup error = BuildConsentErrorPopup();
    auto gdpr = GameObject::Create("GDPR")->AddComponent<GDPR>();
    gdpr->UpdateConsentButton = options;
    gdpr->ResetConsentButton = reset;
    gdpr->ErrorPopup = error.popup;
    gdpr->ErrorText = error.text;
    gdpr->targetScript = ADMob::Instance();
    gdpr->selectedMethodName = "InitializeAds";
}

} // namespace velmoro::game
