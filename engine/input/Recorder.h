#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

// A session on file, one JSON object a line, so a run a player had can be played again headless.
//
//   {"velmoro-session": 1, ...header...}        first line: the seed, flags and starting store
//   {"tick": T, "dt": D}                        from tick T on, each tick lasts D seconds
//   {"s": S, "k": "press", "f": F, "x": X, "y": Y, "due": U}   a pointer event queued in step S
//   {"s": S, "net": true}                       forced offline turned on (false: off) in step S
//   {"s": S, "skip": N}                         N draws of the engine generator that the recorded
//                                               driver (the bot) made in the render step of S
//   {"end": T}                                  the session stopped after T ticks
//
// S is the input step count when the thing happened (Input::step()); a tick is one host frame call,
// paused or not. A file without an end line (a killed session) replays past its last line.
namespace velmoro {

constexpr int kSessionVersion = 1;

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Opens the file and writes the header with the version added; false with an error line
    bool Start(const std::filesystem::path& file, nlohmann::json header);
    // Around a part of the frame whose generator draws a replay does not make (the bot's turn)
    void BeginOutsideDraws();
    void EndOutsideDraws();
    // Writes the end line and closes; also done by the destructor. False (said once, when it
    // happened) when some line could not be written: a full disk, a write error
    bool Finish();

private:
    void Write(const nlohmann::json& line);
    void Fail();
    void Tick();

    std::ofstream out_;
    std::filesystem::path file_;
    std::vector<int> hooks_;
    int64_t ticks_ = 0;
    double lastRealtime_ = 0;
    float lastDt_ = -1;
    bool lastOffline_ = false;
    std::mt19937_64 before_;
    bool open_ = false;
    bool failed_ = false;
};

class SessionReplay {
public:
    SessionReplay() = default;
    ~SessionReplay();
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    // Reads the whole file; false with `error` naming the line and the problem. A last line cut
    // short (the game was killed while recording) is dropped with an error line; the rest replays
    bool Load(const std::filesystem::path& file, std::string& error);
    // The same from a stream; `name` heads the error
    bool Read(std::istream& in, const std::string& name, std::string& error);
    const nlohmann::json& header() const { return header_; }
    // Ticks the session ran; -1 when the file has no end line
    int64_t endTick() const { return end_; }
    // Ticks up to the last line that has one (for a file without an end line)
    int64_t lastTick() const { return lastTick_; }
    // How long tick `tick` (counted from 1) lasts
    float DtOf(int64_t tick) const;
    // From now on, feeds the recorded events, network changes and generator draws into the frames
    void Start();
    // True once every recorded event has been queued
    bool drained() const { return nextEvent_ >= events_.size(); }

private:
    struct Step {
        int64_t step;
        PointerEvent event;
    };
    struct Net {
        int64_t step;
        bool offline;
    };
    // Takes one line after the header; the problem in words, empty when it was sound
    std::string ReadLine(const nlohmann::json& line, int64_t& tick);
    void FrameStart();
    void Render();

    nlohmann::json header_;
    std::vector<std::pair<int64_t, float>> dts_;
    std::vector<Step> events_;
    std::vector<Net> nets_;
    std::vector<std::pair<int64_t, int>> skips_;
    size_t nextEvent_ = 0, nextNet_ = 0, nextSkip_ = 0;
    int64_t end_ = -1;
    int64_t lastTick_ = 0;
    std::vector<int> hooks_;
};

} // namespace velmoro
