#include "engine/sdk/AnalyticsSink.h"

#include <cmath>
#include <system_error>

#include "engine/platform/Log.h"

namespace velmoro {

AnalyticsSink::AnalyticsSink(std::filesystem::path file, uintmax_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}

AnalyticsSink::~AnalyticsSink() = default;

bool AnalyticsSink::OpenLocked() {
    if (out_.is_open()) return true;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    out_.open(file_, std::ios::app | std::ios::binary);
    if (!out_) {
        if (!reported_) Log::Error("analytics: cannot write " + file_.string() + "; events are dropped");
        reported_ = true;
        return false;
    }
    size_ = std::filesystem::file_size(file_, ec);
    if (ec) size_ = 0;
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
        out_.close();
        std::error_code ec;
        std::filesystem::path old = file_;
        old += ".1";
        std::filesystem::rename(file_, old, ec);
        if (ec) Log::Error("analytics: cannot rotate " + file_.string() + ": " + ec.message());
        if (!OpenLocked()) return false;
    }
    out_ << text;
    out_.flush();
    if (!out_) {
        if (!reported_) Log::Error("analytics: writing " + file_.string() + " failed; events are dropped");
        reported_ = true;
        out_.close();
        return false;
    }
    size_ += text.size();
    return true;
}

} // namespace velmoro
