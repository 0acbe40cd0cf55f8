#include "engine/save/SaveStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/Log.h"

namespace velmoro {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// WAL frames (about 4 KiB each, one per small save) before the worker folds them into the
// database; the same as SQLite's own automatic threshold
constexpr int kCheckpointFrames = 1000;
constexpr int kBusyTimeoutMs = 2000;

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Runs one statement that returns at most one row; its first column, or an error message
bool RunPragma(sqlite3* db, const char* sql, std::string* firstColumn, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && firstColumn) {
            const auto* text = sqlite3_column_text(stmt, 0);
            *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
        }
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = std::string(sql) + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// [SECTION] Checkpoint worker

// Folds the WAL into the database off the main thread, with its own connection. PASSIVE mode
// never takes the writer's lock, so a save never waits for it
class Checkpointer {
public:
    void Start(const fs::path& file) {
        if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            Log::Error("save: checkpoint connection failed: " + std::string(sqlite3_errmsg(db_)));
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // A connection finds the file in WAL mode only at its first read; before that a
        // checkpoint through it does nothing
        std::string error;
        if (!RunPragma(db_, "SELECT count(*) FROM sqlite_schema", nullptr, error))
            Log::Error("save: checkpoint connection failed: " + error);
        thread_ = std::thread([this] { Run(); });
    }

    // From the main connection's commit hook: must stay cheap
    void Committed(int walFrames) {
        lastCommit_.store(Now(), std::memory_order_relaxed);
        if (walFrames >= kCheckpointFrames) Request(false);
    }

    // now: skip the wait for a quiet moment (app pause)
    void Request(bool now) {
        std::lock_guard lock(mutex_);
        if (wanted_ && !now) return;
        wanted_ = true;
        now_ = now_ || now;
        wake_.notify_one();
    }

    void Stop() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    using Clock = std::chrono::steady_clock;
    static std::int64_t Now() { return Clock::now().time_since_epoch().count(); }
    Clock::duration SinceLastCommit() const {
        return Clock::duration(Now() - lastCommit_.load(std::memory_order_relaxed));
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stop_; });
            // Let a burst of saves (gems picked up one after another) end first: the log starts
            // afresh only at a save that finds it fully folded in, which a checkpoint overlapping
            // saves never leaves behind
            while (!stop_ && !now_ && SinceLastCommit() < kQuiet) wake_.wait_for(lock, kQuiet - SinceLastCommit());
            if (stop_) return;
            wanted_ = now_ = false;
            lock.unlock();
            int walFrames = 0, copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &walFrames, &copied);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                Log::Error("save: checkpoint failed: " + std::string(sqlite3_errmsg(db_)));
            lock.lock();
        }
    }

    static constexpr Clock::duration kQuiet = std::chrono::milliseconds(50);

    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<std::int64_t> lastCommit_{0};
    bool wanted_ = false;
    bool now_ = false;
    bool stop_ = false;
};

#ifndef __EMSCRIPTEN__
int OnCommit(void* checkpointer, sqlite3*, const char*, int walFrames) {
    static_cast<Checkpointer*>(checkpointer)->Committed(walFrames);
    return SQLITE_OK;
}
#else
// In the browser the data directory is a mount of the browser's storage, written back by a sync.
// After each save: fold a long log in place (no second connection can share the file there), then
// sync; a save during a sync asks for one more after it
int OnCommitInBrowser(void*, sqlite3* db, const char*, int walFrames) {
    if (walFrames >= kCheckpointFrames) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    EM_ASM({
        if (Module.saveSyncing) { Module.saveSyncAgain = true; return; }
        Module.saveSyncing = true;
        var run = function() {
            FS.syncfs(false, function(err) {
                if (err) console.error("save: writing the store to browser storage failed: " + err);
                if (Module.saveSyncAgain) { Module.saveSyncAgain = false; run(); } else { Module.saveSyncing = false; }
            });
        };
        run();
    });
    return SQLITE_OK;
}
#endif

// [SECTION] Files that are not a store

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames file and its -wal and -shm to <file>.broken-<time>[-n]; the new path, or empty
fs::path MoveAside(const fs::path& file, std::string& error) {
    const std::string stem = file.string() + ".broken-" + Timestamp();
    fs::path target = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n)
        target = stem + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    return target;
}

// A file that cannot be a store, told by its header before SQLite opens it: once open, SQLite
// would drop a -wal that does not belong to the file, and that log must be kept with it. An empty
// file is a store whose saves are all still in its -wal
std::string HeaderProblem(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "";
    if (!fs::is_regular_file(status)) return "not a regular file";
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return "";
    static const char kMagic[16] = "SQLite format 3";
    if (in.gcount() < 16 || std::memcmp(header, kMagic, sizeof header) != 0) return "file is not a database";
    return "";
}

// Failures of the device or of another process, not of the file: moving it aside would not help,
// so it stays where it is
bool IsFileSound(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT: return true;
    default: return false;
    }
}

} // namespace

// [SECTION] Connection and cached statements

struct SaveStore::Db {
    sqlite3* conn = nullptr;
    fs::path file;
    sqlite3_stmt* save = nullptr;
    sqlite3_stmt* load = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* clear = nullptr;
    Checkpointer checkpointer;

    ~Db() {
        checkpointer.Stop();
        // The last connection to close checkpoints the WAL and removes it
        Disconnect();
    }

    // Opens file and checks it is a sound store; on failure the SQLite result code and a message
    int Connect(std::string& error) {
        int rc = sqlite3_open_v2(file.string().c_str(), &conn,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            error = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
            return rc;
        }
        sqlite3_busy_timeout(conn, kBusyTimeoutMs);
        std::string mode, check;
#ifdef __EMSCRIPTEN__
        // The browser's file system has no shared memory: WAL keeps its index in the connection
        if (!RunPragma(conn, "PRAGMA locking_mode=EXCLUSIVE", nullptr, error)) return sqlite3_extended_errcode(conn);
#endif
        const bool ok = RunPragma(conn, "PRAGMA journal_mode=WAL", &mode, error) &&
                        RunPragma(conn, "PRAGMA synchronous=NORMAL", nullptr, error) &&
                        RunPragma(conn, "PRAGMA wal_autocheckpoint=0", nullptr, error) &&
                        // After a long burst of saves the log file shrinks back at its next restart
                        RunPragma(conn, "PRAGMA journal_size_limit=8388608", nullptr, error) &&
                        RunPragma(conn,
                                  "CREATE TABLE IF NOT EXISTS save (key TEXT PRIMARY KEY NOT NULL,"
                                  " value TEXT NOT NULL) WITHOUT ROWID",
                                  nullptr, error) &&
                        RunPragma(conn, "PRAGMA quick_check", &check, error);
        if (!ok) return sqlite3_extended_errcode(conn);
        if (mode != "wal") {
            // The file system cannot share memory between connections
            error = "journal mode stays " + mode;
            return SQLITE_IOERR;
        }
        if (check != "ok") {
            error = "integrity check: " + check;
            return SQLITE_CORRUPT;
        }
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&save, "INSERT OR REPLACE INTO save (key, value) VALUES (?1, ?2)"},
            {&load, "SELECT value FROM save WHERE key = ?1"},
            {&exists, "SELECT 1 FROM save WHERE key = ?1"},
            {&erase, "DELETE FROM save WHERE key = ?1"},
            {&keys, "SELECT key FROM save ORDER BY key"},
            {&clear, "DELETE FROM save"},
        };
        for (auto [stmt, sql] : statements) {
            rc = sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) {
                error = std::string(sql) + ": " + sqlite3_errmsg(conn);
                return rc;
            }
        }
        return SQLITE_OK;
    }

    void Disconnect() {
        for (auto** stmt : {&save, &load, &exists, &erase, &keys, &clear}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(conn);
        conn = nullptr;
    }

    // Steps a statement that changes rows, binding key; true when done
    bool Change(sqlite3_stmt* stmt, const std::string& key, const char* what) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return true;
        Log::Error("save: " + std::string(what) + " of \"" + key + "\" failed: " + sqlite3_errmsg(conn));
        return false;
    }
};

// [SECTION] SaveStore

SaveStore& SaveStore::Default() {
    static SaveStore store;
    return store;
}

fs::path SaveStore::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "velmoro";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "velmoro";
    return fs::current_path() / "velmoro-data";
}

SaveStore::SaveStore() = default;
SaveStore::~SaveStore() = default;

bool SaveStore::Open(const fs::path& dataDir) {
    Close();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error("save: cannot create " + Quoted(dataDir) + ": " + ec.message());
        return false;
    }
    auto db = std::make_unique<Db>();
    db->file = dataDir / "save.db";
    std::string error = HeaderProblem(db->file);
    int rc = error.empty() ? db->Connect(error) : SQLITE_NOTADB;
    if (rc != SQLITE_OK && !IsFileSound(rc)) {
        db->Disconnect();
        std::string moveError;
        const fs::path aside = MoveAside(db->file, moveError);
        if (aside.empty()) {
            Log::Error("save: " + Quoted(db->file) + " is not a usable store (" + error +
                       ") and cannot be moved aside: " + moveError);
            return false;
        }
        Log::Error("save: " + Quoted(db->file) + " is not a usable store (" + error + "); moved it to " +
                   Quoted(aside) + " and started a fresh store");
        rc = db->Connect(error);
    }
    if (rc != SQLITE_OK) {
        Log::Error("save: cannot open " + Quoted(db->file) + ": " + error);
        return false;
    }
#ifdef __EMSCRIPTEN__
    sqlite3_wal_hook(db->conn, OnCommitInBrowser, nullptr);
#else
    db->checkpointer.Start(db->file);
    sqlite3_wal_hook(db->conn, OnCommit, &db->checkpointer);
#endif
    db_ = std::move(db);
    Log::Info("save: store " + Quoted(db_->file));
    return true;
}

void SaveStore::Close() { db_.reset(); }

bool SaveStore::IsOpen() const { return db_ != nullptr; }

fs::path SaveStore::File() const { return db_ ? db_->file : fs::path(); }

bool SaveStore::Exists(const std::string& key) {
    if (!db_) return false;
    sqlite3_stmt* stmt = db_->exists;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return found;
}

std::optional<json> SaveStore::LoadRaw(const std::string& key) {
    if (!db_) return std::nullopt;
    sqlite3_stmt* stmt = db_->load;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<json> stored;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        json j = json::parse(text ? text : "", nullptr, false);
        if (j.is_object() && j.contains("t") && j["t"].is_string() && j.contains("v"))
            stored = std::move(j);
        else
            Log::Error("save: value of \"" + key + "\" is unreadable; using the default");
    } else if (rc != SQLITE_DONE) {
        Log::Error("save: load of \"" + key + "\" failed: " + sqlite3_errmsg(db_->conn));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stored;
}

std::optional<json> SaveStore::LoadForType(const std::string& key) {
    if (!db_) {
        Log::Error("save: store is not open; \"" + key + "\" has no value");
        return std::nullopt;
    }
    auto stored = LoadRaw(key);
    if (!stored && !Exists(key)) Log::Error("save: no value for \"" + key + "\"; using the default");
    return stored;
}

void SaveStore::ReportNotA(const std::string& key, const std::string& what) {
    Log::Error("save: value of \"" + key + "\" is not " + what + "; using the default");
}

bool SaveStore::SaveRaw(const std::string& key, const std::string& tag, const json& value) {
    if (!db_) {
        Log::Error("save: store is not open; \"" + key + "\" not saved");
        return false;
    }
    // The object's keys come out sorted, "t" before "v"
    const std::string text = Dump(json{{"t", tag}, {"v", value}});
    sqlite3_bind_text(db_->save, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return db_->Change(db_->save, key, "save");
}

bool SaveStore::Delete(const std::string& key) {
    return db_ && db_->Change(db_->erase, key, "delete");
}

std::vector<std::string> SaveStore::Keys() {
    std::vector<std::string> keys;
    if (!db_) return keys;
    sqlite3_stmt* stmt = db_->keys;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_reset(stmt);
    return keys;
}

void SaveStore::Clear() {
    if (!db_) return;
    if (sqlite3_step(db_->clear) != SQLITE_DONE)
        Log::Error("save: clearing the store failed: " + std::string(sqlite3_errmsg(db_->conn)));
    sqlite3_reset(db_->clear);
}

void SaveStore::Checkpoint() {
    if (db_) db_->checkpointer.Request(true);
}

} // namespace velmoro
