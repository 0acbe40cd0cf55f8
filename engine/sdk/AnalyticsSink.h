#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace velmoro {

// Writes analytics events as JSON lines, {"t": seconds, "name": ..., "params": {...}}, appended to
// one file and flushed after each event, so a crash loses nothing already logged and a pipeline can
// read the file while the game runs. When the next line would take the file past `maxBytes`, the
// file is renamed to "<name>.1" (replacing an older one) and a fresh file started. Anything but a
// regular file at that path (a FIFO, a device) is refused with one line, never waited on.
//
// Safe from any thread (one mutex around each write). Cost: one write and one flush per event.
class AnalyticsSink {
public:
    explicit AnalyticsSink(std::filesystem::path file, uintmax_t maxBytes = 4u << 20);
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // False (with one error line per failing file) when the line could not be written
    bool Write(double t, const std::string& name, const nlohmann::json& params);
    const std::filesystem::path& file() const { return file_; }

private:
    bool OpenLocked();
    void CloseLocked();
    bool WriteAllLocked(const std::string& text);
    void ReportLocked(const std::string& line);

    std::mutex mutex_;
    std::filesystem::path file_;
    uintmax_t maxBytes_;
    int fd_ = -1;
    uintmax_t size_ = 0;
    bool reported_ = false;
    bool refused_ = false;   // not a regular file: never tried again this session
};

} // namespace velmoro
