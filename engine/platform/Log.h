#pragma once
#include <string>
#include <string_view>
#include <vector>

// Info and error lines of the game and the runtime. Lines the game specifies are logged
// verbatim; everything else is short and lower-case. Tests capture lines with LogCapture.
namespace velmoro {

enum class LogLevel { Debug, Info, Warn, Error, Off };

namespace Log {
void Info(std::string_view line);
void Error(std::string_view line);
void Debug(std::string_view line);
void SetLevel(LogLevel level);
bool SetLevel(std::string_view name);   // "debug", "info", "warn", "error", "off"; false if unknown
// Also write every line to this file (appended)
bool SetFile(const std::string& path);
// Text from outside the game (a push message, a network's answer, an error text) as one piece of a
// line: line breaks, other control characters and backslashes come out as escapes, so such text can
// never start a line of its own
std::string Outside(std::string_view text);
} // namespace Log

// While alive, records every line (at any level) in order. Nest-safe: each capture sees all lines
// logged during its lifetime.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view text) const;   // some line contains text
    int Count(std::string_view text) const;        // lines that contain text
    int Errors() const;
    void Clear();

private:
    std::vector<Line> lines_;   // guarded by the log's capture mutex
};

} // namespace velmoro
