/*
 * Looks texts up by key in per-language tables, falling back from the current language to English
 * and then to the key itself. One Book holds the shared state: tables, current language and keys
 * already reported. Loaded reads a table the first time it is asked for, and a translation pulls
 * in English first because it is checked against it. Pieces cuts a text at its placeholders; Fill
 * joins the pieces with values, while Match uses them the other way round to pull values out of a
 * finished label. Retranslate combines both to move a label between languages.
 */
#include "game/content/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/SystemPreferences.h"
#include "game/core/SettingsKeys.h"
#include "game/util/ContentFile.h"

namespace velmoro {

namespace {

constexpr const char* kEnglish = "en";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// After a failed load tried stays true, so the file is not read again, while ok stays false and
// SetLanguage refuses the language. A later LoadStrings that succeeds for the same language sets
// both.
struct Table {
    bool tried = false;   // one attempt per table: a broken file is reported once
    bool ok = false;
    std::map<std::string, std::string> texts;
    std::vector<std::string> missing;   // translations: English keys this table lacks
};

struct Book {
    std::map<std::string, Table> tables;   // by language code
    std::string current = kEnglish;
    std::set<std::string> reportedMissing;   // keys English lacks, each said once
};

// The static is built on the first call, so texts can be asked for during another file's static
// initialisation without depending on the order.
Book& TheBook() {
    static Book book;
    return book;
}

std::string FileOf(const std::string& language) {
    return language == kEnglish ? "strings.json" : "strings." + language + ".json";
}

bool Known(const std::string& code) {
    for (const Language& l : Languages())
        if (code == l.code) return true;
    return false;
}

Table& Loaded(const std::string& language) {
    // The reference stays valid while LoadStrings adds or fills tables, because a std::map does
    // not move its entries. LoadStrings writes into this same entry, so the caller sees the new ok
    // and texts through it.
    Table& table = TheBook().tables[language];
    if (!table.tried) {
        table.tried = true;
        const std::string path = ContentPath(FileOf(language));
        std::string text;
        if (ReadContentFile("strings", path, text)) {
            if (language == kEnglish) LoadStrings(text, path);
            else LoadStrings(text, path, language);
        }
    }
    return table;
}

Table& English() { return Loaded(kEnglish); }

// A text cut into its literal runs and its values: a value piece holds its index
struct Piece {
    std::string literal;
    int value = -1;
};

// "{0} of {1}" gives value 0, the literal " of " and value 1; "{}" counts as value 0. Braces
// around anything but up to two digits stay literal text. Empty runs are not stored, so two values
// side by side have no literal between them.
std::vector<Piece> Pieces(const std::string& text) {
    std::vector<Piece> out;
    std::string run;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i);
            // An unclosed brace gets "x", which fails the digit test and so keeps the brace as
            // text. An empty inside passes, since all_of is true for an empty range.
            const std::string inside = close == std::string::npos ? "x" : text.substr(i + 1, close - i - 1);
            const bool digits = inside.size() <= 2 && std::all_of(inside.begin(), inside.end(), IsDigit);
            if (digits) {
                if (!run.empty()) out.push_back({std::move(run), -1});
                run.clear();
                out.push_back({"", inside.empty() ? 0 : std::stoi(inside)});
                i = close;
                continue;
            }
        }
        run += text[i];
    }
    if (!run.empty()) out.push_back({std::move(run), -1});
    return out;
}

// Sorted, so a translation may reorder its values but must use the same ones equally often: "{1}
// {0}" equals "{0} {1}", while "{0} {0}" differs from "{0}".
std::vector<int> ValuesOf(const std::string& text) {
    std::vector<int> values;
    for (const Piece& p : Pieces(text))
        if (p.value >= 0) values.push_back(p.value);
    std::sort(values.begin(), values.end());
    return values;
}

std::string Fill(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    for (const Piece& p : Pieces(text)) {
        // A place beyond the given values adds nothing: "{0}/{1}" filled with just "3" becomes
        // "3/".
        if (p.value < 0) out += p.literal;
        else if (p.value < static_cast<int>(values.size())) out += values[static_cast<size_t>(p.value)];
    }
    return out;
}

const char* ThousandsSeparator(const std::string& language) {
    if (language == "fr") return "\xC2\xA0";   // a no-break space, so a number never wraps
    if (language == kEnglish) return ",";
    return ".";
}

std::string FormatIn(const std::string& language, long long value) {
    // Negating in unsigned arithmetic avoids an overflow for the smallest long long, whose
    // magnitude does not fit the signed type.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: for 12345 at i = 2, with 3
        // left, giving "12,345" in English. The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ThousandsSeparator(language);
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// A value as `from` wrote it, in the current language: numbers are written again, the rest kept
std::string CarryValue(const std::string& value, const std::string& from) {
    // Undoes FormatIn for the old language: "12,345" from English becomes 12345, then "12.345" in
    // German. The separator is compared as a string because the French one is two bytes long.
    const std::string separator = ThousandsSeparator(from);
    std::string digits;
    for (size_t i = 0; i < value.size();) {
        if (value.compare(i, separator.size(), separator) == 0 && i > 0) {
            i += separator.size();
        } else {
            digits += value[i];
            ++i;
        }
    }
    const size_t sign = !digits.empty() && digits[0] == '-';
    // The value is kept as it came when no digits are left, when another character turns up, or
    // when it is longer than 18 characters, which keeps stoll in range.
    if (digits.size() == sign || digits.size() > 18 ||
        !std::all_of(digits.begin() + static_cast<long>(sign), digits.end(), IsDigit))
        return value;
    return FormatNumber(std::stoll(digits));
}

// The values of `shown` if it is `pattern` with values filled in
std::optional<std::vector<std::string>> Match(const std::string& shown, const std::vector<Piece>& pattern) {
    std::vector<std::string> values;
    // The first byte of shown not yet matched. With "Stage {}" and "Stage 12", the literal moves
    // it to 6 and the value takes the remaining "12".
    size_t at = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const Piece& p = pattern[i];
        if (p.value < 0) {
            if (shown.compare(at, p.literal.size(), p.literal) != 0) return std::nullopt;
            at += p.literal.size();
            continue;
        }
        size_t end = shown.size();
        if (i + 1 < pattern.size()) {
            // A value ends at the nearest occurrence of the next literal, searched from at + 1 so
            // that it holds at least one byte. If the next piece is a value too, its empty literal
            // is found right there and this value takes a single byte.
            end = shown.find(pattern[i + 1].literal, at + 1);
            if (end == std::string::npos) return std::nullopt;
        }
        if (end <= at) return std::nullopt;
        // Stored by place rather than by order of appearance, so Fill can put the values in
        // another language's order.
        if (values.size() <= static_cast<size_t>(p.value)) values.resize(static_cast<size_t>(p.value) + 1);
        values[static_cast<size_t>(p.value)] = shown.substr(at, end - at);
        at = end;
    }
    if (at != shown.size()) return std::nullopt;
    return values;
}

// Reads "strings" of a table file into texts; false after the lines when it cannot be used
bool ReadTable(ContentCheck& check, const std::string& text, std::map<std::string, std::string>& texts,
               std::string& language) {
    nlohmann::json root;
    if (!check.ParseObject(text, "an object with \"strings\"", root)) return false;
    check.OnlyKnown(root, "", {"language", "strings"});
    if (auto l = root.find("language"); l != root.end() && l->is_string()) language = l->get<std::string>();
    auto found = root.find("strings");
    if (found == root.end() || !found->is_object()) {
        check.Fail("strings", "must be an object of key to text");
        return false;
    }
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (!it->is_string()) {
            check.Fail("strings." + it.key(), "must be text");
            continue;
        }
        texts[it.key()] = it->get<std::string>();
    }
    return check.ok;
}

} // namespace

// The codes also form the translations' file names and are what ChooseLanguage saves, so a changed
// code needs a renamed file and no longer matches a saved choice.
const std::vector<Language>& Languages() {
    static const std::vector<Language> languages = {
        {"en", "English"}, {"es", "Español"}, {"pt-BR", "Português"}, {"de", "Deutsch"}, {"fr", "Français"}};
    return languages;
}

// The reference follows later switches. To hand the old language to Retranslate, copy the code
// before calling SetLanguage.
const std::string& CurrentLanguage() { return TheBook().current; }

bool SetLanguage(const std::string& code) {
    if (!Known(code)) {
        Log::Error("strings: no language \"" + code + "\"; the texts stay in " + CurrentLanguage());
        return false;
    }
    if (!Loaded(code).ok) return false;
    TheBook().current = code;
    return true;
}

std::string MatchLanguage(const std::vector<std::string>& preferred) {
    auto base = [](std::string code) {
        std::replace(code.begin(), code.end(), '_', '-');
        return code;
    };
    // Each locale is tried both ways before the next, so preference order beats exactness: with
    // "de_AT" then "fr", "de-AT" has no exact match, its "de" does, and "fr" is not reached.
    for (const std::string& p : preferred) {
        const std::string wanted = base(p);
        const std::string language = wanted.substr(0, wanted.find('-'));
        for (const Language& l : Languages())
            if (wanted == l.code) return l.code;
        for (const Language& l : Languages()) {
            const std::string code = l.code;
            if (code.substr(0, code.find('-')) == language) return l.code;
        }
    }
    return kEnglish;
}

std::string ChosenLanguage() {
    if (SaveKeys::language.Exists()) {
        const std::string saved = SaveKeys::language.Load();
        if (Known(saved)) return saved;
    }
    return MatchLanguage(SystemPreferences::PreferredLocales());
}

bool ChooseLanguage(const std::string& code) {
    // Saved only after the switch has worked, so a language whose table does not load is not
    // stored as the choice.
    if (!SetLanguage(code)) return false;
    SaveKeys::language.Save(code);
    return true;
}

bool LoadStrings(const std::string& text, const std::string& path) {
    ContentCheck check("strings", path);
    std::map<std::string, std::string> texts;
    std::string language;
    if (!ReadTable(check, text, texts, language)) return false;
    Table& table = TheBook().tables[kEnglish];
    table.tried = table.ok = true;
    // Replaces the old texts, so references that Text returned earlier must not be kept across a
    // load. The same goes for keys it returned from reportedMissing, which is cleared next.
    table.texts = std::move(texts);
    TheBook().reportedMissing.clear();
    return true;
}

bool LoadStrings(const std::string& text, const std::string& path, const std::string& language) {
    ContentCheck check("strings", path);
    std::map<std::string, std::string> texts;
    std::string named;
    if (!ReadTable(check, text, texts, named)) return false;
    // Only a log line: the table is still used, under the language that was asked for.
    if (named != language) Log::Error("strings: " + path + ": language: is \"" + named + "\", not \"" + language + "\"");
    const Table& english = English();
    std::vector<std::string> missing;
    for (const auto& [key, englishText] : english.texts) {
        auto it = texts.find(key);
        if (it == texts.end()) {
            missing.push_back(key);
            Log::Error("strings: " + path + ": " + key + ": missing; the English text shows");
        } else if (ValuesOf(it->second) != ValuesOf(englishText)) {
            // Filling such a text could drop or misplace a value, so it is erased and Text falls
            // back to English. Since the file does have the key, it is not added to missing.
            Log::Error("strings: " + path + ": " + key + ": its values differ from the English \"" + englishText +
                       "\"; the English text shows");
            texts.erase(it);
        }
    }
    for (auto it = texts.begin(); it != texts.end();) {
        if (english.texts.count(it->first)) {
            ++it;
            continue;
        }
        Log::Error("strings: " + path + ": " + it->first + ": not an English key");
        it = texts.erase(it);
    }
    Table& table = TheBook().tables[language];
    table.tried = table.ok = true;
    table.texts = std::move(texts);
    table.missing = std::move(missing);
    return true;
}

std::vector<std::string> MissingKeys(const std::string& language) { return Loaded(language).missing; }

const std::string& Text(const std::string& key) {
    Book& book = TheBook();
    if (book.current != kEnglish) {
        const Table& table = Loaded(book.current);
        if (auto it = table.texts.find(key); it != table.texts.end()) return it->second;
    }
    const Table& english = English();
    if (auto it = english.texts.find(key); it != english.texts.end()) return it->second;
    if (book.reportedMissing.insert(key).second) Log::Error("strings: no text for \"" + key + "\"");
    // Returns the copy kept in the set, because key may be a temporary that is gone before the
    // caller reads the result.
    return *book.reportedMissing.find(key);
}

std::string Text(const std::string& key, const std::string& value) { return Fill(Text(key), {value}); }
std::string Text(const std::string& key, long long value) { return Fill(Text(key), {FormatNumber(value)}); }
std::string Text(const std::string& key, std::initializer_list<std::string> values) {
    return Fill(Text(key), std::vector<std::string>(values));
}

std::string FormatNumber(long long value) { return FormatIn(CurrentLanguage(), value); }

std::optional<std::string> Retranslate(const std::string& shown, const std::string& from) {
    if (!Known(from)) return std::nullopt;
    const Table& source = Loaded(from);
    const Table& english = English();
    // Every key: a translation's own text, or the English one where it shows English. The shipped
    // tables give two keys the same text only where every language does, spaces aside ("Stage {}"
    // and "Stage{}"): of those, the one whose spacing is the shown text's
    auto spaces = [](const std::string& t) { return std::count(t.begin(), t.end(), ' '); };
    std::optional<std::string> best;
    long bestGap = 0;
    for (const auto& [key, englishText] : english.texts) {
        auto own = source.texts.find(key);
        const std::string& pattern = own != source.texts.end() ? own->second : englishText;
        auto values = Match(shown, Pieces(pattern));
        if (!values) continue;
        // Text(key) is in the current language, so the switch must come before this call. The
        // smallest difference in spaces wins, and on a tie the first key in map order stays.
        const long gap = std::labs(static_cast<long>(spaces(Text(key)) - spaces(pattern)));
        if (best && gap >= bestGap) continue;
        for (std::string& v : *values) v = CarryValue(v, from);
        best = Fill(Text(key), *values);
        bestGap = gap;
    }
    return best;
}

} // namespace velmoro
