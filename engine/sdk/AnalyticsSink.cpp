#include "engine/sdk/AnalyticsSink.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fcntl.h>      // Required for: open()
#include <sys/stat.h>   // Required for: fstat()
#include <unistd.h>     // Required for: write(), close()

#include "engine/platform/Log.h"

namespace velmoro {

AnalyticsSink::AnalyticsSink(std::filesystem::path file, uintmax_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}

AnalyticsSink::~AnalyticsSink() { CloseLocked(); }

void AnalyticsSink::CloseLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AnalyticsSink::ReportLocked(const std::string& line) {
    if (!reported_) Log::Error(line);
    reported_ = true;
}

// Opened without blocking and only as a regular file: a FIFO or a device in its place would hold
// the game (and its exit) until someone reads it
bool AnalyticsSink::OpenLocked() {
    if (fd_ >= 0) return true;
    if (refused_) return false;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat status {};
    if (fd_ >= 0 && (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) {
        CloseLocked();
        refused_ = true;
        ReportLocked("analytics: " + file_.string() + " is not a regular file; events are dropped");
        return false;
    }
    if (fd_ < 0) {
        // ENXIO: a FIFO nobody reads
        if (errno == ENXIO) refused_ = true;
        ReportLocked("analytics: cannot write " + file_.string() + " (" + std::strerror(errno) + "); events are dropped");
        return false;
    }
    size_ = static_cast<uintmax_t>(status.st_size);
    return true;
}

bool AnalyticsSink::WriteAllLocked(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool AnalyticsSink::Write(double t, const std::string& name, const nlohmann::json& params) {
    // Whole milliseconds, so the file reads the same on every machine
    // In this key order, whatever the params hold
    nlohmann::ordered_json line;
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["name"] = name;
    line["params"] = params.is_object() ? params : nlohmann::json::object();
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    if (!OpenLocked()) return false;
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        CloseLocked();
        std::error_code ec;
        std::filesystem::path old = file_;
        old += ".1";
        std::filesystem::rename(file_, old, ec);
        if (ec) Log::Error("analytics: cannot rotate " + file_.string() + ": " + ec.message());
        if (!OpenLocked()) return false;
    }
    if (!WriteAllLocked(text)) {
        ReportLocked("analytics: writing " + file_.string() + " failed (" + std::strerror(errno) + "); events are dropped");
        CloseLocked();
        return false;
    }
    size_ += text.size();
    return true;
}

} // namespace velmoro
