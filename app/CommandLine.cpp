/*
 * Turns argv into a CommandLine with CLI11. Each value's text first goes through a check, which
 * either answers with a complete error line or leaves the text, sometimes rewritten, for CLI11 to
 * convert into the bound field. Parse registers the flags, runs the parser and then takes one of
 * two ways: the words of the save tool, or the rules between flags and the values derived from
 * them. The consent, analytics, push and ads checks also serve CheckRecordedFlags, so a replayed
 * header meets the same rules as typed flags.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "engine/sdk/AdsSettings.h"
#include "engine/sdk/ConsentSimulated.h"
#include "engine/sdk/MessagingSimulated.h"
#include "game/bot/RunPlanner.h"
#include "Session.h"
#include "Soak.h"

namespace velmoro::cli {

namespace {

// No flag takes a longer value (a path included): a 5 MB "number" is a mistake, refused before
// anything reads it
constexpr size_t kLongestValue = 4096;
// --bot-first-drag-delay and --bot-linger: long enough to read the drag hint or measure a screen,
// short of a stalled run
constexpr double kLongestDragDelay = 60;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A check of one flag's text: empty when sound, else the whole line after "velmoro: ", the
// flag's name first. It may put the text in the form the flag's type reads
using Check = std::function<std::string(std::string& text)>;

// Used with transform(), so CLI11 converts the text as the check leaves it. The flag and the check
// are captured by value because the validator runs in app.parse, long after the function that
// built it has returned.
CLI::Validator Checked(const std::string& flag, Check check) {
    return CLI::Validator(
        [flag, check](std::string& text) -> std::string {
            // Tested before the check sees the text: 4096 characters pass, 4097 are refused. The
            // message gives the length and not the text, which would flood the terminal.
            if (text.size() > kLongestValue)
                return flag + " value of " + std::to_string(text.size()) + " characters: expected at most " +
                       std::to_string(kLongestValue);
            return check(text);
        },
        "", flag);
}

// The callers pass a maximum that the target can hold, so a number accepted here also fits where
// it ends up.
Check WholeNumber(const std::string& flag, unsigned long long max) {
    return [flag, max](std::string& text) -> std::string {
        // strtoull sets errno on overflow but does not clear it on success: an ERANGE left by an
        // earlier call would refuse a sound number.
        errno = 0;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
        // strtoull takes "-1" as the largest value: only digits count
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        // The ERANGE test matters when max is the type's own largest value, as for --seed: on
        // overflow strtoull returns that very value, and value > max would let it through.
        if (!digits || *end != '\0' || errno == ERANGE || value > max)
            return flag + " " + Quoted(text) + ": expected a whole number from 0 to " + std::to_string(max);
        return {};
    };
}

// Both ends are allowed, so 0 and max pass. The message prints max as a whole number, which suits
// limits such as 60 that have no fraction.
Check Seconds(const std::string& flag, double max, const std::string& what) {
    return [flag, max, what](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod reads "nan" and "inf" as numbers, and NaN would slip past both comparisons, hence
        // isfinite. Empty text needs its own test: nothing is read, end already stands on the
        // terminator and the value is 0.
        if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > max)
            return flag + " " + Quoted(text) + ": expected " + what + " from 0 to " +
                   std::to_string(static_cast<long long>(max));
        return {};
    };
}

// A word of a fixed set, or whatever `sound` accepts
Check OneOf(const std::string& flag, std::function<bool(const std::string&)> sound, const std::string& expected) {
    // The text is left as typed, so the field holds the word itself and whoever uses it parses it
    // again.
    return [flag, sound, expected](std::string& text) -> std::string {
        return sound(text) ? std::string() : flag + " " + Quoted(text) + ": expected " + expected;
    };
}

// Accepts everything, but a flag using it through Checked still has the length limit.
Check AnyText() {
    return [](std::string&) { return std::string(); };
}

// The parsed settings are dropped: the parse serves only as the test, and the option keeps its
// text. The parser's own error becomes the end of the line.
Check AdsCheck() {
    return [](std::string& text) -> std::string {
        std::string error;
        return ParseAdsSettings(text, &error) ? std::string() : "--ads " + Quoted(text) + ": " + error;
    };
}

// Built once, on the first call, and kept for the program's life, so CheckRecordedFlags can hold a
// pointer to it. The same goes for the two checks below.
const Check& ConsentCheck() {
    static const Check check = OneOf("--consent", [](const std::string& t) { return ParseConsentPolicy(t).has_value(); },
                                     "required, obtained, not-required or error");
    return check;
}

const Check& AnalyticsCheck() {
    static const Check check = OneOf(
        "--analytics", [](const std::string& t) { return ParseAnalyticsAvailability(t).has_value(); }, "ok or unavailable");
    return check;
}

// Empty text passes as well as a parsed "title|body", so a recorded header with an empty push is
// accepted.
const Check& PushCheck() {
    static const Check check = OneOf(
        "--push", [](const std::string& t) { return t.empty() || ParsePushText(t).has_value(); }, "\"title|body\"");
    return check;
}

// The line CLI11 gives a failed check is "NAME: " before our own line, which names the flag
// itself: that prefix goes; CLI11's own errors keep their words
std::string FailureLine(const CLI::App*, const CLI::Error& e) {
    std::string text = e.what();
    const auto colon = text.find(": ");
    // For "--ads: --ads "x": ..." the colon is at 5, the 5 characters from position 7 equal the
    // first 5, and 7 characters go. Where our line does not start with the flag's name, as for
    // --log-level, nothing matches and CLI11's prefix stays to name the flag.
    if (colon != std::string::npos && text.compare(colon + 2, colon, text, 0, colon) == 0) text.erase(0, colon + 2);
    return "velmoro: " + text + "\n";
}

// [SECTION] The flags

void AddRunFlags(CLI::App& app, CommandLine& c) {
    // The options are bound to the fields of `c` by reference and written during app.parse, so `c`
    // must live until then. A flag that is not given leaves its field's default.
    game::LaunchOptions& o = c.launch;
    // For flags that stay text: without a check of their own they get only the length limit.
    auto text = [&](const char* flag, std::string& into, const char* help, Check check = AnyText()) {
        return app.add_option(flag, into, help)->transform(Checked(flag, std::move(check)));
    };
    app.add_flag("--headless", o.headless, "No window: virtual clock, as fast as the machine allows");
    app.add_flag("--bot", o.bot, "The autoplay driver plays");
    app.add_option("--bot-skill", c.bot.skill, "How well the bot steers: careless, average or skilled (the default)")
        ->transform(Checked("--bot-skill", [](std::string& t) -> std::string {
            const auto skill = bot::ParseBotSkill(t);
            if (!skill) return "--bot-skill " + Quoted(t) + ": expected careless, average or skilled";
            // CLI11 reads an enum field as a number, so the accepted word is replaced by its
            // value's number before the conversion.
            t = std::to_string(static_cast<int>(*skill));
            return {};
        }));
    app.add_flag_function("--bot-no-book", [&c](int64_t) { c.bot.collection = false; },
                          "The bot leaves the card collection alone (no book visit, no replay)");
    app.add_option("--bot-first-drag-delay", c.bot.firstDragDelay,
                   "Real seconds the bot waits before its first drag of the first stage (the drag hint stays up)")
        ->transform(Checked("--bot-first-drag-delay", Seconds("--bot-first-drag-delay", kLongestDragDelay, "a number of seconds")));
    app.add_option("--bot-linger", c.bot.linger,
                   "Real seconds the bot looks at each stage result and card pack step before answering (to measure them)")
        ->transform(Checked("--bot-linger", Seconds("--bot-linger", kLongestDragDelay, "a number of seconds")));
    text("--stats-file", c.statsFile, "With --bot: at exit, write the bot's figures (one JSON line per stage) to this file");
    // Only digits pass, so -1 cannot be typed and keeps its meaning of "not given"; 0 is accepted.
    app.add_option("--frames", c.frames, "Stop after N frames")
        ->transform(Checked("--frames", WholeNumber("--frames", std::numeric_limits<long long>::max())));
    // The limit is the one ApplyHeader uses for a recorded "seconds", so a length accepted here is
    // also accepted on replay.
    app.add_option("--seconds", c.seconds, "Stop after S seconds of the game clock (app pauses and time scale not counted)")
        ->transform(Checked("--seconds", Seconds("--seconds", session::kMaxSeconds, "a number of seconds")));
    // The field is a long long, but the limit is int's: Parse narrows the count into the launch
    // options.
    app.add_option("--stages", c.stages, "Stop after N completed stages")
        ->transform(Checked("--stages", WholeNumber("--stages", std::numeric_limits<int>::max())));
    app.add_option("--seed", o.seed, "Seed of all randomness")
        ->transform(Checked("--seed", WholeNumber("--seed", std::numeric_limits<uint64_t>::max())));
    text("--data-dir", c.dataDir, "Folder of the save store");
    app.add_flag("--fresh", c.fresh, "Start from an empty save store");
    text("--ads", o.ads, "Simulated ad network: fill=F,latency=S,fail-open=F,duration=S,viewer=watch|close|random", AdsCheck());
    app.add_flag("--offline", o.offline, "No network from the start: reachability off, ad requests fail");
    text("--consent", o.consent, "Simulated consent: required, obtained, not-required or error", ConsentCheck());
    text("--analytics", o.analytics, "Messaging and analytics service: ok or unavailable", AnalyticsCheck());
    text("--push", o.push, "Deliver a push message \"title|body\" at start", PushCheck());
    text("--scene", o.scene, "After start-up, go straight to this scene");
    text("--screenshots", o.screenshots, "Write PNG screenshots to this folder");
    text("--dump-scene", c.dumpScene, "At exit, write the loaded scenes as JSON to this file");
    app.add_flag("--frame-stats", c.frameStats, "At exit, frame times and draw counts for each view (run, result, trade, pack, merge)");
    text("--log-level", c.logLevel, "debug, info, warn, error or off",
         [](std::string& t) {
             // The names must match exactly, in lower case.
             const bool known = t == "debug" || t == "info" || t == "warn" || t == "error" || t == "off";
             return known ? std::string() : "unknown log level " + Quoted(t);
         });
    text("--log-file", c.logFile, "Also append the log to this file");
    text("--record", c.recordFile, "Write the session (seed, flags, store, touches) to this file, one JSON object a line");
    text("--replay", c.replayFile, "Play a recorded session again, headless, from its recorded store");
    app.add_option("--net-flaps", c.netFlaps, "Drop the network on average every S seconds of real time, for 1 to 10 s, or off")
        ->transform(Checked("--net-flaps", [](std::string& t) {
            double mean = 0;
            std::string problem = soak::CheckNetFlaps(t, mean);
            // The field is a double, so the text becomes the mean the check found, such as
            // "2.500000" for 2.5. If the check leaves the mean alone, the text becomes "0.000000",
            // the same as the field's default.
            if (problem.empty()) t = std::to_string(mean);
            return problem;
        }));
    app.add_option("--long-frames", c.longFrames,
                   "Headless: on average every S seconds of game time one frame lasts 1/3 s (a stalled device), or off")
        ->transform(Checked("--long-frames", [](std::string& t) {
            double mean = 0;
            std::string problem = soak::CheckLongFrames(t, mean);
            if (problem.empty()) t = std::to_string(mean);
            return problem;
        }));
    app.add_flag("--check-invariants", c.checkInvariants, "After every stage check the store and the time scale; a violation fails the run (exit 3)");
}

void AddSaveTool(CLI::App& app, CommandLine& c) {
    CLI::App* save = app.add_subcommand(
        "save", "Inspect and edit a save store: dump | get KEY | set KEY JSON [--new] | keys [--json]  [--data-dir D]");
    // Fills the same field as the run's own --data-dir, so the folder may stand before or after
    // the word save.
    save->add_option("--data-dir", c.dataDir, "Folder of the save store")->transform(Checked("--data-dir", AnyText()));
    save->add_flag("--new", c.saveNew, "With set: a key the game does not know");
    save->add_flag("--json", c.saveJson, "With keys: the game's keys, types and ranges as JSON");
    // The words come back in order among the extras: as a positional option CLI11 would take a
    // JSON list ("[3,-2]") apart and a negative number ("-5") for a flag
    save->allow_extras();
}

// Flags that cannot go together, and what only makes sense with another
std::string Combination(const CommandLine& c) {
    // The first conflict found is the one reported. These rules concern a run only: the save tool
    // returns from Parse before they are asked.
    if (!c.statsFile.empty() && !c.launch.bot) return "--stats-file needs --bot (the figures are the bot's)";
    if (!c.recordFile.empty() && !c.replayFile.empty()) return "--record and --replay cannot go together";
    if (!c.replayFile.empty() && c.launch.bot)
        return "--replay plays the recorded touches, so it cannot go with --bot";
    return {};
}

} // namespace

// The order matters: flags are registered before parsing, and the rules between flags need the
// parsed values. After exit status 2 `out` may be partly filled and should not be used.
int Parse(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Velmoro: a one-finger card runner"};
    app.footer("\nSave store:\n  velmoro save dump | get KEY | set KEY JSON [--new] [--data-dir D]\n"
               "                              inspect and edit a save store (values as plain JSON)\n"
               "  velmoro save keys [--json]   the game's keys, their types and ranges");
    app.failure_message(FailureLine);
    out.launch.headless = false;   // the launch options start headless; here a window unless told --headless
    AddRunFlags(app, out);
    AddSaveTool(app, out);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version are successes; every bad command line is exit 2
        return app.exit(e) == 0 ? 0 : 2;
    }
    out.save = app.got_subcommand("save");
    if (out.save) {
        for (const std::string& extra : app.get_subcommand("save")->remaining()) {
            // allow_extras lets unknown flags through without an error, so they are refused here.
            // Only a double dash counts: in "set KEY -5" the -5 stays a word.
            if (extra.rfind("--", 0) == 0) {
                std::cerr << "velmoro: save: unknown flag " << Quoted(extra) << "\n";
                return 2;
            }
            out.saveWords.push_back(extra);
        }
        return -1;
    }
    if (const std::string problem = Combination(out); !problem.empty()) {
        std::cerr << "velmoro: " << problem << "\n";
        return 2;
    }
    // The narrowing loses nothing: the check capped the count at int's largest value, and -1 still
    // means no limit was given.
    out.launch.stages = static_cast<int>(out.stages);
    // Samples are asked for only when there is a file to write them to; Combination has already
    // made sure that the bot plays.
    out.bot.meterSamples = !out.statsFile.empty();
    return -1;
}

// Checks consent, analytics and push first, then the lengths of ads and scene, then the ads
// settings, and stops at the first problem. A scene's name is checked for length alone, as on the
// command line.
std::string CheckRecordedFlags(const game::LaunchOptions& launch) {
    const std::pair<const Check*, const std::string*> values[] = {
        {&ConsentCheck(), &launch.consent}, {&AnalyticsCheck(), &launch.analytics}, {&PushCheck(), &launch.push}};
    for (const auto& [check, value] : values) {
        // A check may rewrite its text, so it gets a copy and the launch options stay as they
        // were.
        std::string text = *value;
        // The length limit lives in Checked, which these direct calls go around, so it is repeated
        // here.
        if (text.size() > kLongestValue) return "a value of " + std::to_string(text.size()) + " characters";
        if (std::string problem = (*check)(text); !problem.empty()) return problem;
    }
    if (launch.ads.size() > kLongestValue || launch.scene.size() > kLongestValue) return "a value too long";
    std::string ads = launch.ads;
    return AdsCheck()(ads);
}

} // namespace velmoro::cli
