// A recorded session as --replay reads it: the lines, then the header's seed, flags and store
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Session.h"
#include "engine/input/Recorder.h"
#include "engine/platform/Log.h"

using namespace velmoro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetLevel(LogLevel::Off), true);
    (void)quiet;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    SessionReplay replay;
    std::string error;
    if (!replay.Read(in, "fuzz", error)) {
        if (error.empty()) __builtin_trap();   // a refusal always says why
        return 0;
    }
    game::LaunchOptions options;
    session::Flags flags{&options};
    session::ApplyHeader(replay.header(), flags);
    for (int64_t tick = 0; tick < 4; ++tick) replay.DtOf(tick);
    return 0;
}
