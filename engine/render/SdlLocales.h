#pragma once
#include <string>
#include <vector>

namespace velmoro {

// The system's preferred locales as SDL reports them ("de_AT", "en"), most wanted first: the
// desktop's LANG/LANGUAGE, or the browser's languages on the page. Handed to
// SystemPreferences::SetLocaleSource by the hosts.
std::vector<std::string> SdlPreferredLocales();

} // namespace velmoro
