#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Every text the player reads, per language. English is content/strings.json ("strings": key →
// text); each translation is content/strings.<code>.json with the same keys. A text with values
// names them by place: "{}" (the only value) or "{0}", "{1}" ..., so a translation may put them in
// any order. Tables load on first use.
namespace velmoro {

struct Language {
    const char* code;   // "en", "es", "pt-BR", "de", "fr"
    const char* name;   // in its own language, as the language switch shows it
};
// English first
const std::vector<Language>& Languages();

// The language texts come from ("en" until SetLanguage says otherwise)
const std::string& CurrentLanguage();
// Shows `code` from now on (its table loaded the first time); false, and nothing changes, for a
// code that is not one of Languages() or a table that does not load
bool SetLanguage(const std::string& code);
// The first preferred locale ("de_AT", "pt-BR", "fr") that one of the languages serves: an exact
// code first, then the same language ("pt_PT" takes "pt-BR"); "en" when none does
std::string MatchLanguage(const std::vector<std::string>& preferred);

// The player's language: the saved "language" when it is one of Languages(), else the match of the
// system's preferred locales (English when none matches)
std::string ChosenLanguage();
// Saves `code` as the player's language and shows it from now on; false for an unknown code
bool ChooseLanguage(const std::string& code);

// The text of a key in the current language. A key the translation lacks shows the English text
// (its error line came when the table loaded); a key English lacks shows the key itself, with one
// error line per key
const std::string& Text(const std::string& key);
// The same with its values filled in; a number is written the language's way (thousands)
std::string Text(const std::string& key, const std::string& value);
std::string Text(const std::string& key, long long value);
inline std::string Text(const std::string& key, int value) { return Text(key, static_cast<long long>(value)); }
std::string Text(const std::string& key, std::initializer_list<std::string> values);

// A whole number as the current language writes it: 12,345 / 12.345 / 12 345
std::string FormatNumber(long long value);

// Reads the English table from text (path only names it in errors); false with an error line per
// problem, and the table in use is then left as it was
bool LoadStrings(const std::string& text, const std::string& path);
// Reads the translation `language` from text, checked against the English table: one error line
// for each key it lacks (English shows there), each key English does not have, and each text whose
// values differ from the English one's. False only for a table that cannot be used at all.
bool LoadStrings(const std::string& text, const std::string& path, const std::string& language);
// The English keys the loaded translation `language` lacks, in key order (loads it if needed)
std::vector<std::string> MissingKeys(const std::string& language);

// A text shown in `from` (a label built before the language changed) in the current language:
// the key whose `from` text it is, its values carried over; nothing when no key gives that text
std::optional<std::string> Retranslate(const std::string& shown, const std::string& from);

} // namespace velmoro
