/*
 * Sends each line first to the open captures and then to one shared spdlog logger. The level
 * filter sits in the logger, so captures also receive lines that are not printed. A LogCapture
 * registers the address of its own vector for its lifetime, and one mutex guards both the list of
 * captures and their lines.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace velmoro {
namespace {

struct Captures {
    std::mutex mutex;
    // Not owned: each pointer leads to the lines of a living LogCapture, which is why a capture
    // cannot be copied.
    std::vector<std::vector<LogCapture::Line>*> open;
};
Captures& captures() {
    static Captures c;
    return c;
}

std::shared_ptr<spdlog::logger>& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("velmoro", sink);
        lg->set_pattern("[%L] %v");
        // Debug lines stay out of the output until SetLevel lowers this threshold.
        lg->set_level(spdlog::level::info);
        return lg;
    }();
    return l;
}

void write(LogLevel level, std::string_view line) {
    {
        // The lock ends with this block, so output to the sinks does not hold up threads that open
        // or read captures.
        auto& c = captures();
        std::lock_guard lock(c.mutex);
        for (auto* lines : c.open) lines->push_back({level, std::string(line)});
    }
    auto& l = logger();
    switch (level) {
    // The line is passed as an argument and not as the format, so braces in it are printed as they
    // are.
    case LogLevel::Debug: l->debug("{}", line); break;
    case LogLevel::Info: l->info("{}", line); break;
    case LogLevel::Warn: l->warn("{}", line); break;
    case LogLevel::Error: l->error("{}", line); break;
    case LogLevel::Off: break;
    }
}

} // namespace

namespace Log {
void Info(std::string_view line) { write(LogLevel::Info, line); }

// Backslashes are doubled so that a real line break, written as an escape, differs from a
// backslash and an n already in the text. An escape byte 0x1b comes out as \x1b, while bytes from
// 0x80 up pass through, which keeps UTF-8 text readable.
std::string Outside(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20 || u == 0x7f) {
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out;
}

void Error(std::string_view line) { write(LogLevel::Error, line); }
void Debug(std::string_view line) { write(LogLevel::Debug, line); }

void SetLevel(LogLevel level) {
    // Indexed by the value of LogLevel, so the order must match the enum.
    static const spdlog::level::level_enum map[] = {spdlog::level::debug, spdlog::level::info,
                                                    spdlog::level::warn, spdlog::level::err,
                                                    spdlog::level::off};
    logger()->set_level(map[static_cast<int>(level)]);
}

bool SetLevel(std::string_view name) {
    static const std::pair<std::string_view, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                                  {"info", LogLevel::Info},
                                                                  {"warn", LogLevel::Warn},
                                                                  {"error", LogLevel::Error},
                                                                  {"off", LogLevel::Off}};
    for (auto& [n, l] : names)
        if (n == name) {
            SetLevel(l);
            return true;
        }
    return false;
}

bool SetFile(const std::string& path) {
    try {
        // False means append. The constructor throws if the file cannot be opened, so a failed
        // call leaves the logger's sinks as they were.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%L] %v");
        logger()->sinks().push_back(sink);
        // Every line reaches the file at once: a log someone is following, or one left by a crash
        logger()->flush_on(spdlog::level::trace);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        Error("log: cannot open log file " + path);
        return false;
    }
}
} // namespace Log

LogCapture::LogCapture() {
    auto& c = captures();
    std::lock_guard lock(c.mutex);
    c.open.push_back(&lines_);
}

LogCapture::~LogCapture() {
    auto& c = captures();
    std::lock_guard lock(c.mutex);
    // Must happen before lines_ is destroyed, or the next write would follow a dangling pointer.
    c.open.erase(std::remove(c.open.begin(), c.open.end(), &lines_), c.open.end());
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    // Hands out a copy made under the lock, so callers can go through it while other threads keep
    // logging.
    std::lock_guard lock(captures().mutex);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // A line counts once however often it holds the text; an empty text matches every line.
    for (auto& l : Lines())
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::Errors() const {
    int n = 0;
    for (auto& l : Lines())
        if (l.level == LogLevel::Error) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(captures().mutex);
    lines_.clear();
}

} // namespace velmoro
