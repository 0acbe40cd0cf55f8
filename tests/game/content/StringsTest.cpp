/*
 * Checks the text tables: lookup with values filled in, refusal of broken tables, completeness of
 * the shipped translations, number formats, choice of a language from locales, and retranslation
 * of a text already shown. The loaded tables and the current language are shared state behind free
 * functions, so what one test loads is still there for the next. The Translations fixture
 * therefore loads the shipped English before its tests and switches back to English after them. A
 * translation is loaded after the English table, as its keys and placeholders are compared with
 * the English ones.
 */
#include <algorithm>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/content/Strings.h"
#include "game/util/ContentFile.h"
#include "engine/platform/Log.h"

using namespace velmoro;

namespace {

TEST(Strings, TheShippedTableLoadsAndFillsItsPlaceholders) {
    std::string text;
    ASSERT_TRUE(ReadContentFile("strings", ContentPath("strings.json"), text));
    ASSERT_TRUE(LoadStrings(text, "strings.json"));
    EXPECT_EQ(Text("result.continue"), "Continue");
    EXPECT_EQ(Text("hud.stage", 3), "Stage 3");
    // Only the 1 is passed in, so the 3 comes from the text in the table.
    EXPECT_EQ(Text("pack.counter", 1), "1 / 3");
}

TEST(Strings, AMissingKeyShowsItselfWithOneErrorLine) {
    LogCapture log;
    EXPECT_EQ(Text("no.such.key"), "no.such.key");
    // The second lookup is there for the count below: a key that is asked for again adds no
    // further line.
    EXPECT_EQ(Text("no.such.key"), "no.such.key");
    EXPECT_EQ(log.Count("no text for \"no.such.key\""), 1);
}

TEST(Strings, ABrokenTableIsRefusedAndTheOldOneKept) {
    // This one-key table takes the place of the shipped one and stays loaded when the test ends. A
    // test that needs the real texts has to load them itself.
    ASSERT_TRUE(LoadStrings(R"({"strings": {"a": "first"}})", "good.json"));
    struct Case {
        const char* text;
        const char* error;
    };
    // The faults sit at different depths: a root that is no object, strings that are no object, a
    // value that is no text, and an unknown field beside a valid but empty table. If that last
    // table were applied before the refusal, "a" would be lost.
    for (const Case& c : {Case{"[1]", "good"}, Case{R"({"strings": 3})", "strings: must be an object"},
                          Case{R"({"strings": {"a": 5}})", "strings.a: must be text"},
                          Case{R"({"strings": {}, "extra": 1})", "extra"}}) {
        LogCapture log;
        EXPECT_FALSE(LoadStrings(c.text, "bad.json")) << c.text;
        EXPECT_TRUE(log.Contains("bad.json")) << c.text;
        EXPECT_EQ(Text("a"), "first") << c.text;
    }
}

} // namespace

namespace {

std::string Shipped(const std::string& file) {
    std::string text;
    // ASSERT_TRUE works only in functions returning void, so a failed read is recorded here and
    // the caller carries on with whatever the text holds.
    EXPECT_TRUE(ReadContentFile("strings", ContentPath(file), text)) << file;
    return text;
}

// Gives its tests the shipped English table and the language "en" again afterwards. A fatal
// failure in SetUp skips the test body, so the tests need not check that load themselves.
class Translations : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadStrings(Shipped("strings.json"), "strings.json")); }
    void TearDown() override { SetLanguage("en"); }
};

// A translation must carry every English key with the same values: a key added to the English
// table and not yet translated fails here, by name, and shows in English meanwhile
TEST_F(Translations, EveryShippedLanguageHasEveryEnglishKeyWithItsValues) {
    for (const Language& language : Languages()) {
        if (std::string(language.code) == "en") continue;
        const std::string file = std::string("strings.") + language.code + ".json";
        LogCapture log;
        ASSERT_TRUE(LoadStrings(Shipped(file), file, language.code)) << file;
        // The missing keys are gathered into one string, so a single failure lists them together.
        std::string missing;
        for (const std::string& key : MissingKeys(language.code)) missing += "\n  " + key;
        EXPECT_EQ(missing, "") << "content/" << file << " lacks the translations of:" << missing;
        // The capture began before LoadStrings, so a count of 0 covers the load and the check for
        // missing keys.
        EXPECT_EQ(log.Count("strings:"), 0) << file << " has other problems (see the lines above)";
        ASSERT_TRUE(SetLanguage(language.code));
        // Getting something other than the English word shows that the switch took effect and that
        // this key is really translated.
        EXPECT_NE(Text("result.continue"), "Continue") << file;
    }
}

// A label built in one language is told apart by its text when the language changes, so two keys
// may share a text in one language only where they share it in every one (spaces aside)
TEST_F(Translations, TwoKeysShareATextOnlyWhereTheyDoInEveryLanguage) {
    std::vector<std::map<std::string, std::string>> tables;
    for (const Language& language : Languages()) {
        const std::string file =
            std::string(language.code) == "en" ? "strings.json" : std::string("strings.") + language.code + ".json";
        // The file is parsed directly, since the comparison needs whole tables side by side and
        // not single lookups.
        auto root = nlohmann::json::parse(Shipped(file));
        std::map<std::string, std::string> texts;
        for (auto& [key, text] : root["strings"].items()) {
            std::string bare = text.get<std::string>();
            bare.erase(std::remove(bare.begin(), bare.end(), ' '), bare.end());
            texts[key] = bare;
        }
        // Tables are added in the order of Languages(), so an index into one is an index into the
        // other; the failure message relies on that.
        tables.push_back(std::move(texts));
    }
    for (size_t l = 0; l < tables.size(); ++l)
        for (const auto& [a, text] : tables[l])
            for (const auto& [b, other] : tables[l]) {
                // Keeping only a < b visits a pair of keys once and skips a key paired with
                // itself. Below, operator[] adds an empty text for a key that a table lacks;
                // adding to a std::map leaves its iterators valid, so the loops around it can go
                // on.
                if (a >= b || text != other) continue;
                for (size_t m = 0; m < tables.size(); ++m)
                    EXPECT_EQ(tables[m][a], tables[m][b]) << a << " and " << b << " are both \"" << text << "\" in "
                                                          << Languages()[l].code << " but not in " << Languages()[m].code;
            }
}

TEST_F(Translations, AMissingTextShowsEnglishWithOneLineAndAWrongOneIsRefused) {
    // Four keys for four outcomes in German: "a" is not translated, "n" and "two" are translated
    // correctly, and "b" gets a placeholder that the English text does not have.
    ASSERT_TRUE(LoadStrings(R"({"strings": {"a": "Apple", "n": "{} gems", "two": "{0} of {1}", "b": "Bee"}})", "en.json"));
    LogCapture log;
    // The load succeeds in spite of its three problems, as they concern single texts and not the
    // form of the file.
    ASSERT_TRUE(LoadStrings(R"({"language": "de", "strings": {"n": "{} Juwelen", "two": "{1} von {0}",
                                  "b": "Biene {}", "extra": "x"}})",
                            "de.json", "de"));
    // "b" is not listed, because it has a translation, though one that is not used.
    EXPECT_EQ(MissingKeys("de"), std::vector<std::string>{"a"});
    EXPECT_EQ(log.Count("de.json: a: missing"), 1);
    EXPECT_EQ(log.Count("de.json: b: its values differ"), 1);
    EXPECT_EQ(log.Count("de.json: extra: not an English key"), 1);
    ASSERT_TRUE(SetLanguage("de"));
    EXPECT_EQ(Text("a"), "Apple");
    EXPECT_EQ(Text("a"), "Apple");
    EXPECT_EQ(Text("b"), "Bee") << "a text with the wrong values shows English";
    // The three lines are those counted above, all from the load; the repeated lookups of "a" and
    // the one of "b" add none.
    EXPECT_EQ(log.Count("strings:"), 3) << "no further line per lookup";
    EXPECT_EQ(Text("n", 12345), "12.345 Juwelen");
    // "3" is value 0 and "5" is value 1, so "{1} von {0}" puts the 5 first.
    EXPECT_EQ(Text("two", {"3", "5"}), "5 von 3") << "values by place, in the translation's order";
    EXPECT_FALSE(SetLanguage("xx"));
    EXPECT_EQ(CurrentLanguage(), "de");
}

TEST_F(Translations, NumbersAreWrittenTheLanguagesWay) {
    struct Case {
        const char* language;
        long long value;
        const char* text;
    };
    // The bytes C2 A0 are a no-break space in UTF-8. The French text is split into two literals
    // because a hex escape takes in the hex digits that follow, and would swallow the 345.
    for (const Case& c : {Case{"en", 1234567, "1,234,567"}, Case{"en", 999, "999"}, Case{"en", -1000, "-1,000"},
                          Case{"de", 1234567, "1.234.567"}, Case{"es", 1000, "1.000"}, Case{"pt-BR", 0, "0"},
                          Case{"fr", 12345, "12\xC2\xA0" "345"}}) {
        ASSERT_TRUE(SetLanguage(c.language));
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.language << " " << c.value;
    }
}

TEST(MatchLanguage, TakesThePreferredLocaleALanguageServes) {
    struct Case {
        std::vector<std::string> preferred;
        const char* language;
    };
    // The preferred locales are tried in order: "ja" is not served, so "fr_CA" decides before "de"
    // is reached. A region may be dropped ("de_AT" gives "de") or supplied ("pt" gives "pt-BR"),
    // and both "_" and "-" separate it. English counts as a match of its own, so "en_GB" wins over
    // a later "de"; it is also the answer when nothing fits or the list is empty.
    for (const Case& c : {Case{{"de_AT"}, "de"}, Case{{"pt_BR"}, "pt-BR"}, Case{{"pt"}, "pt-BR"},
                          Case{{"ja", "fr_CA", "de"}, "fr"}, Case{{"en_GB", "de"}, "en"}, Case{{"es-419"}, "es"},
                          Case{{"ja", "zh"}, "en"}, Case{{}, "en"}})
        EXPECT_EQ(MatchLanguage(c.preferred), c.language) << (c.preferred.empty() ? "none" : c.preferred[0]);
}

// A label built in one language takes its key's text in the next, values carried over
TEST_F(Translations, AShownTextIsRetranslatedWithItsValues) {
    ASSERT_TRUE(LoadStrings(Shipped("strings.de.json"), "strings.de.json", "de"));
    ASSERT_TRUE(SetLanguage("de"));
    const std::string german = Text("hud.stage", 1234);
    EXPECT_EQ(german, "Etappe 1.234");
    ASSERT_TRUE(SetLanguage("en"));
    // The value has to be read back out of the German text and written the English way: 1.234
    // becomes 1,234.
    EXPECT_EQ(Retranslate(german, "de"), "Stage 1,234");
    EXPECT_EQ(Retranslate("Schließen", "de"), "Close");
    EXPECT_EQ(Retranslate("Nächste", "de"), "Next");
    // A text that belongs to no German key gives nullopt, which a caller can tell apart from a
    // translation.
    EXPECT_EQ(Retranslate("Velmoro", "de"), std::nullopt);
}

} // namespace
