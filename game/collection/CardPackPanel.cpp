/*
 * Carries the pack progress from its saved value to the pack screen. OnEnable loads the progress
 * and starts Fill, which moves it on step by step, saves the result and then brings up either the
 * next button or the pack screen. The second panel has no progress: it marks the pack screen as
 * opened by the button and switches it on directly.
 */
#include "game/collection/CardPackPanel.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/collection/GachaScript.h"
#include "game/core/SaveKeys.h"
#include "game/run/UIManager.h"

namespace velmoro {

namespace {
constexpr float kStep = 0.333f;          // a third per showing
constexpr float kFillSeconds = 1.5f;
constexpr float kFullAbove = 0.998f;     // three thirds of 0.333 make 0.999

nlohmann::json NameOf(const Ref<GameObject>& o) { return o ? nlohmann::json(o->name) : nlohmann::json(); }
} // namespace

std::string CardPackPanel::FormatPercent(float progress) {
    // nearbyint rounds in the default mode: to nearest, halves to even
    return std::to_string(static_cast<long>(std::nearbyint(progress * 100.0f))) + "%";
}

void CardPackPanel::OnEnable() {
    // Reloaded on each showing: after a full fill the member still holds 0.999 while the saved
    // value is already 0.
    percentage = SaveKeys::Percentage.LoadOrSave(0.0f);
    if (NextBtn) NextBtn->SetActive(false);
    StartCoroutine(Fill());
}

Routine CardPackPanel::Fill() {
    auto image = ProgressImage ? ProgressImage->GetComponent<Image>() : Ref<Image>{};
    // The end value is fixed before the loop, so the rounding errors of the 75 small additions
    // never reach the saved progress.
    const float target = percentage + kStep;
    // The steps are counted rather than their float sum compared with 1.5 s, which would take one
    // step too many: 75 physics steps of 0.02 s
    const int steps = static_cast<int>(std::lround(kFillSeconds / Time::fixedDeltaTime()));
    for (int i = 0; i < steps; ++i) {
        percentage += Time::fixedDeltaTime() * kStep / kFillSeconds;
        // The image is the cover, so it shrinks as the progress grows: at 0.333 it still fills
        // 0.667.
        if (image) image->SetFillAmount(1.0f - percentage);
        if (percentagetxt) percentagetxt->text = FormatPercent(percentage);
        co_await FixedStep{};
    }
    percentage = target;
    // Fills end at 0.333, 0.666 and 0.999, so only the third passes 0.998.
    if (percentage > kFullAbove) {
        SaveKeys::Percentage.Save(0.0f);
        if (GatchaCanvas) GatchaCanvas->SetActive(true);
        if (auto ui = UIManager::Instance(); ui && ui->canvas) ui->canvas->SetActive(false);
    } else {
        SaveKeys::Percentage.Save(percentage);
        if (NextBtn) NextBtn->SetActive(true);
    }
}

void CardPackPanel::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["ProgressImage"] = NameOf(ProgressImage);
    fields["percentage"] = percentage;
    fields["NextBtn"] = NameOf(NextBtn);
    fields["GatchaCanvas"] = NameOf(GatchaCanvas);
    fields["percentagetxt"] = percentagetxt ? nlohmann::json(percentagetxt->gameObject().name) : nlohmann::json();
}

void CardPackButtonPanel::OnEnable() {
    if (!GatchaCanvas) return;
    // Set before the screen is switched on, because GachaScript::OnEnable reads the flag to decide
    // whether the runner stays.
    if (auto gacha = GatchaCanvas->GetComponent<GachaScript>()) gacha->_isCardPackButton = true;
    GatchaCanvas->SetActive(true);
    if (auto ui = UIManager::Instance(); ui && ui->canvas) ui->canvas->SetActive(false);
}

void CardPackButtonPanel::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["GatchaCanvas"] = NameOf(GatchaCanvas);
}

} // namespace velmoro
