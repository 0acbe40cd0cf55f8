// content/cards.json as a player might edit it
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "game/content/CardContent.h"

// Parses arbitrary bytes as card content; a refusal is a normal result, so only a crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process, before the first parse.
    static const bool quiet = (velmoro::Log::SetLevel(velmoro::LogLevel::Off), true);
    (void)quiet;
    velmoro::CardContent cards;
    velmoro::ParseCards(std::string(reinterpret_cast<const char*>(data), size), "cards.json", cards);
    return 0;
}
