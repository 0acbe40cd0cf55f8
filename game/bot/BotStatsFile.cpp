/*
 * Builds the JSON text by joining strings, without a JSON library. StatsLines walks the stages,
 * then the merge visits, and ends with the run's totals; the small helpers above it each format
 * one number or one name with its value. Names and the skill's text go in unescaped, so they must
 * hold no quotes or backslashes.
 */
#include "game/bot/BotStatsFile.h"

#include <cstdio>

namespace velmoro::bot {

namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

std::string Field(const char* name, int value) { return "\"" + std::string(name) + "\":" + std::to_string(value); }

// Without this overload a bool would convert to int and be written as 1 or 0.
std::string Field(const char* name, bool value) {
    return "\"" + std::string(name) + "\":" + (value ? "true" : "false");
}

} // namespace

std::string StatsLines(const BotStats& stats, const BotOptions& options, int adsShown) {
    std::string out;
    for (const StageReport& r : stats.stages) {
        out += "{" + Field("stage", r.stageNum) + "," + Field("track", r.track) + "," + Field("character", r.character) +
               "," + Field("startLevel", r.startLevel) + "," + Field("level", r.level) + "," +
               Field("gems", r.gemsTaken) + ",\"meter\":[";
        // The comma goes before each sample but the first, so a stage without samples gives an
        // empty array.
        for (size_t i = 0; i < r.meter.size(); ++i) {
            const MeterSample& m = r.meter[i];
            out += (i ? ",[" : "[") + Number(m.at) + "," + std::to_string(m.level) + "," + std::to_string(m.meter) + "]";
        }
        out += "]}\n";
    }
    for (size_t i = 0; i < stats.mergeVisits.size(); ++i) {
        const MergeVisit& v = stats.mergeVisits[i];
        out += "{" + Field("merge", static_cast<int>(i)) + "," + Field("tokensBought", v.tokensBought) + "," +
               Field("merges", v.merges) + "," + Field("feeds", v.feeds) + "," + Field("gemsSpent", v.gemsSpent) +
               ",\"affectionGained\":" + Number(v.affectionGained) + "}\n";
    }
    std::string balances;
    // An empty string marks the first balance: 3 and -1 become 3,-1.
    for (int b : stats.dealBalances) balances += (balances.empty() ? "" : ",") + std::to_string(b);
    // Added even when no stage was played, so the text is never empty.
    out += "{\"run\":{\"skill\":\"" + std::string(BotSkillName(options.skill)) + "\"," +
           Field("rewardGates", options.rewardGates) + "," + Field("stages", static_cast<int>(stats.stages.size())) +
           "," + Field("packsOpened", stats.packsOpened) + "," + Field("tradesAgreed", stats.tradesDone) + "," +
           Field("tradesRefused", stats.tradesRefused) + ",\"dealBalances\":[" + balances + "]," +
           Field("adsShown", adsShown) + "," + Field("taps", stats.taps) + "}}\n";
    return out;
}

} // namespace velmoro::bot
