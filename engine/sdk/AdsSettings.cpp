/*
 * Parses text such as "fill=0.5, viewer=close" into AdsSettings. ParseAdsSettings splits it at
 * commas and trims the pieces, and Apply checks and stores each pair. The first mistake ends the
 * parse with a message and no settings, so a caller never gets a half-applied set; empty text
 * gives the defaults.
 */
#include "engine/sdk/AdsSettings.h"

#include <cmath>
#include <cstdlib>   // Required for: strtod (floating from_chars is missing on the web toolchain)
#include <set>

namespace velmoro {

float AdsSettings::DurationOf(AdFormat format) const {
    // A duration that was set applies to every format, 0 included; the format matters only without
    // one.
    if (duration) return *duration;
    switch (format) {
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial: return 15.0f;
    default: return 5.0f;
    }
}

namespace {

// Returns a view into the same characters, so the result lives only as long as the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ParseNumber(std::string_view text, double& out) {
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string s(text);
    // On an empty string strtod stops at the start, which is also the end, so the test below would
    // accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so "0.5s" fails; isfinite turns down "inf", "nan" and
    // overflow such as 1e999, which strtod accepts.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Returns false in every case so that a check can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, std::string message) {
    if (error) *error = "ads: " + std::move(message);
    return false;
}

bool Apply(AdsSettings& s, std::string_view key, std::string_view value, std::string* error) {
    const std::string k(key), v(value);
    if (k == "viewer") {
        if (v == "watch") s.viewer = AdViewer::Watch;
        else if (v == "close") s.viewer = AdViewer::Close;
        else if (v == "random") s.viewer = AdViewer::Random;
        else return Fail(error, "viewer must be watch, close or random, got \"" + v + "\"");
        return true;
    }
    double n = 0;
    // Checked before the number, so a misspelt key is reported as unknown whatever its value.
    if (k != "fill" && k != "latency" && k != "fail-open" && k != "duration")
        return Fail(error, "unknown setting \"" + k + "\" (known: fill, latency, fail-open, duration, viewer)");
    if (!ParseNumber(value, n)) return Fail(error, k + " must be a number, got \"" + v + "\"");
    if (k == "fill" || k == "fail-open") {
        if (n < 0 || n > 1) return Fail(error, k + " must be between 0 and 1, got " + v);
        (k == "fill" ? s.fill : s.failOpen) = static_cast<float>(n);
    } else {
        if (n < 0) return Fail(error, k + " must be 0 or more seconds, got " + v);
        if (k == "latency") s.latency = static_cast<float>(n);
        else s.duration = static_cast<float>(n);
    }
    return true;
}

} // namespace

std::optional<AdsSettings> ParseAdsSettings(std::string_view text, std::string* error) {
    AdsSettings s;
    std::set<std::string> seen;
    text = Trim(text);
    bool more = !text.empty();
    while (more) {
        size_t comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        // A comma promises another item, so "fill=1," goes round once more with an empty item and
        // is refused.
        more = comma != std::string_view::npos;
        if (more) text = text.substr(comma + 1);
        if (item.empty()) {
            Fail(error, "empty setting (two commas in a row, or a trailing comma)");
            return std::nullopt;
        }
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            Fail(error, "setting \"" + std::string(item) + "\" has no value (write key=value)");
            return std::nullopt;
        }
        // Splits at the first equals sign; later ones stay in the value, so "viewer=a=b" is
        // refused for the value "a=b".
        std::string_view key = Trim(item.substr(0, eq)), value = Trim(item.substr(eq + 1));
        // insert reports false for a key already seen, so a repeat is an error instead of the last
        // one winning.
        if (!seen.insert(std::string(key)).second) {
            Fail(error, "setting \"" + std::string(key) + "\" is given twice");
            return std::nullopt;
        }
        if (!Apply(s, key, value, error)) return std::nullopt;
    }
    return s;
}

} // namespace velmoro
