/*
 * Turns the "ads" section of the settings JSON into an AdSettings, or into nothing when a check
 * fails. Load reads the text and hands it to Parse, which walks the section with one Check object
 * that carries the result of the field checks. A wrong overall shape ends the parse at once, while
 * wrong single fields are reported and the walk goes on, so one run can name several mistakes.
 */
#include "game/ads/AdSettingsLoader.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/util/ContentFile.h"

namespace velmoro {

namespace {

using nlohmann::json;

struct Check : ContentCheck {
    explicit Check(const std::string& path) : ContentCheck("settings", path) {}


    // An absent key is no error: out keeps the default it already holds. The contains test must
    // come first, because operator[] on a const json object requires the key to exist.
    void Bool(const json& object, const std::string& where, const char* key, bool& out) {
        if (!object.contains(key)) return;
        const json& v = object[key];
        if (!v.is_boolean()) {
            Fail(where + "." + key, "must be true or false");
            return;
        }
        out = v.get<bool>();
    }

    // Optional like Bool. With interstitialTimer, an absent key keeps 20, 0 is accepted and -1 is
    // reported, leaving 20 in place.
    void Seconds(const json& object, const std::string& where, const char* key, float& out) {
        if (!object.contains(key)) return;
        const json& v = object[key];
        if (!v.is_number() || v.get<double>() < 0) {
            Fail(where + "." + key, "must be a number of seconds, 0 or more");
            return;
        }
        out = v.get<float>();
    }

    // Unlike the flags, a format's entry is required, with both identifiers present and non-empty.
    void Units(const json& units, const std::string& where, const char* key, AdUnitIds& out) {
        const std::string field = where + "." + key;
        if (!units.contains(key)) {
            Fail(field, "missing");
            return;
        }
        const json& u = units[key];
        if (!u.is_object()) {
            Fail(field, "must be an object with \"production\" and \"test\"");
            return;
        }
        OnlyKnown(u, field, {"production", "test"});
        // Each name is paired with the address of its field in out, so a bad "production" doesn't
        // stop "test" from being checked and stored. After a failure out may be half filled.
        for (auto [name, target] : {std::pair{"production", &out.production}, std::pair{"test", &out.test}}) {
            if (!u.contains(name)) {
                Fail(field + "." + name, "missing");
            } else if (!u[name].is_string() || u[name].get<std::string>().empty()) {
                Fail(field + "." + name, "must be a non-empty string");
            } else {
                *target = u[name].get<std::string>();
            }
        }
    }
};

} // namespace

std::string AdSettingsLoader::DefaultPath() { return ContentPath("settings.json"); }

std::optional<AdSettings> AdSettingsLoader::Load(const std::string& path) {
    std::string text;
    if (!ReadContentFile("settings", path, text)) return std::nullopt;
    return Parse(text, path);
}

std::optional<AdSettings> AdSettingsLoader::Parse(const std::string& text, const std::string& path) {
    // The false turns exceptions off: malformed text gives a discarded value, tested below before
    // anything is read from it.
    json root = json::parse(text, nullptr, false);
    Check check{path};
    if (root.is_discarded()) {
        check.Fail("(file)", "not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("ads") || !root["ads"].is_object()) {
        check.Fail("ads", "missing (an object with the ad service's settings)");
        return std::nullopt;
    }
    const json& ads = root["ads"];
    AdSettings s;
    check.OnlyKnown(ads, "ads",
                    {"isTestAD", "EnableAppOpenOnResume", "EnableTimedInterstitalAds", "ResetOnADShowed",
                     "interstitialTimer", "units"});
    check.Bool(ads, "ads", "isTestAD", s.isTestAD);
    check.Bool(ads, "ads", "EnableAppOpenOnResume", s.EnableAppOpenOnResume);
    check.Bool(ads, "ads", "EnableTimedInterstitalAds", s.EnableTimedInterstitalAds);
    check.Bool(ads, "ads", "ResetOnADShowed", s.ResetOnADShowed);
    check.Seconds(ads, "ads", "interstitialTimer", s.interstitialTimer);
    // Comes after the flag checks, so their errors are already reported when this return cuts the
    // parse short.
    if (!ads.contains("units") || !ads["units"].is_object()) {
        check.Fail("ads.units", "missing (an object with one entry per ad format)");
        return std::nullopt;
    }
    const json& units = ads["units"];
    check.OnlyKnown(units, "ads.units", {"banner", "appOpen", "interstitial", "rewarded", "rewardedInterstitial"});
    check.Units(units, "ads.units", "banner", s.banner);
    check.Units(units, "ads.units", "appOpen", s.appOpen);
    check.Units(units, "ads.units", "interstitial", s.interstitial);
    check.Units(units, "ads.units", "rewarded", s.rewarded);
    check.Units(units, "ads.units", "rewardedInterstitial", s.rewardedInterstitial);
    // The field checks return no result themselves; this test keeps a partly filled s from
    // reaching the caller.
    if (!check.ok) return std::nullopt;
    return s;
}

} // namespace velmoro
