#include "engine/save/SaveStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <csignal>         // Required for: raise()
#include <fcntl.h>         // Required for: open()
#include <sys/file.h>      // Required for: flock()
#include <sys/stat.h>      // Required for: fstat()
#include <sys/statvfs.h>   // Required for: statvfs()
#include <unistd.h>        // Required for: access(), close()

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
// database at the next quiet moment, and past which it does so at once: a fast run that never
// pauses between saves must not grow the log without end
constexpr int kCheckpointFrames = 250;
constexpr int kForceCheckpointFrames = 1000;
// Saves faster than the disk can fold them in (a slow card, a busy machine) meet this cap: the
// save that passes it folds the log in itself, so the log never grows past about 16 MB
constexpr int kLogCapFrames = 4000;
// A stored value nested deeper than this is not one the game wrote
constexpr int kStoredDepth = kMaxSaveDepth + 1;

constexpr const char* kSchema =
    "CREATE TABLE save (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr int kBusyTimeoutMs = 2000;
// Connect's answer for a store a newer game wrote (not an SQLite code)
constexpr int kNewerStore = -1;

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// SQLite's message, with the system's own reason where there is one: "disk I/O error" alone does
// not tell a full disk from a broken one
std::string ErrorOf(sqlite3* db) {
    std::string message = sqlite3_errmsg(db);
    if (const int e = sqlite3_system_errno(db)) message += std::string(" (") + std::strerror(e) + ")";
    return message;
}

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
    if (rc != SQLITE_OK) error = std::string(sql) + ": " + ErrorOf(db);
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
        frames_ = walFrames;
        if (walFrames >= kCheckpointFrames) Request(walFrames >= kForceCheckpointFrames);
    }

    // now: skip the wait for a quiet moment (app pause)
    void Request(bool now) {
        std::lock_guard lock(mutex_);
        if (wanted_ && (!now || now_)) return;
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
            int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied);
            // Saves that never pause keep adding to the log while it is folded in, so it would
            // never start afresh. Past the size limit the few frames added meanwhile are folded
            // in while saves wait: a short wait once per few MB of saves
            if (rc == SQLITE_OK && walFrames >= kForceCheckpointFrames)
                rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                Log::Error("save: checkpoint failed: " + std::string(sqlite3_errmsg(db_)));
            lock.lock();
        }
    }

    static constexpr Clock::duration kQuiet = std::chrono::milliseconds(50);

public:
    int frames_ = 0;   // the log's length after the last commit; main thread only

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

std::uint32_t BigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The write-ahead log's 32-byte header: its magic, version and checksum. SQLite quietly drops a
// log whose header does not check out, and with it every save still in the log
bool WalHeaderSound(const unsigned char* h) {
    const std::uint32_t magic = BigEndian(h);
    if ((magic & ~1u) != 0x377f0682u || BigEndian(h + 4) != 3007000u) return false;
    const bool bigEndianSums = magic & 1u;
    std::uint32_t s1 = 0, s2 = 0;
    for (int i = 0; i < 24; i += 8) {
        std::uint32_t x0, x1;
        if (bigEndianSums) {
            x0 = BigEndian(h + i);
            x1 = BigEndian(h + i + 4);
        } else {
            x0 = std::uint32_t(h[i]) | std::uint32_t(h[i + 1]) << 8 | std::uint32_t(h[i + 2]) << 16 | std::uint32_t(h[i + 3]) << 24;
            x1 = std::uint32_t(h[i + 4]) | std::uint32_t(h[i + 5]) << 8 | std::uint32_t(h[i + 6]) << 16 |
                 std::uint32_t(h[i + 7]) << 24;
        }
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
    return s1 == BigEndian(h + 24) && s2 == BigEndian(h + 28);
}

// A file that cannot be a store, told by its header and its log's before SQLite opens it: once
// open, SQLite would drop a -wal that does not belong to the file (a damaged log, or any log
// beside an empty file), and that log must be kept with it
std::string HeaderProblem(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (!fs::exists(status)) return "";
    if (!fs::is_regular_file(status)) return "not a regular file";
    const fs::path wal = file.string() + "-wal";
    const auto walSize = fs::is_regular_file(wal, ec) ? fs::file_size(wal, ec) : 0;
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) {
        if (walSize > 0) return "the file is empty but its write-ahead log holds " + std::to_string(walSize) + " bytes";
        return "";
    }
    static const char kMagic[16] = "SQLite format 3";
    if (in.gcount() < 16 || std::memcmp(header, kMagic, sizeof header) != 0) return "file is not a database";
    if (walSize > 0) {
        unsigned char walHeader[32] = {};
        std::ifstream log(wal, std::ios::binary);
        log.read(reinterpret_cast<char*>(walHeader), sizeof walHeader);
        if (log.gcount() < 32 || !WalHeaderSound(walHeader)) return "its write-ahead log has a damaged header";
    }
    return "";
}

// Why a file system refuses writes, in words: a full disk is named as such
std::string WriteFailure(const fs::path& dir, const std::string& fallback) {
    struct statvfs vfs {};
    if (statvfs(dir.c_str(), &vfs) == 0) {
        if (vfs.f_flag & ST_RDONLY) return "the medium is read-only";
        if (vfs.f_bavail == 0) return "the disk is full";
    }
    return fallback;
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
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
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
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* clear = nullptr;
    Checkpointer checkpointer;
    // Read the file alone although an (empty) log lies beside it
    bool ignoreEmptyLog = false;

    ~Db() {
        checkpointer.Stop();
        // The last connection to close checkpoints the WAL and removes it
        Disconnect();
    }

    // What the file's schema holds beside the game's table. A trigger or a view could run code of
    // the file's choosing, so it makes the file no store of ours; other tables and indexes (a newer
    // game's, a tool's) are kept and left alone. The game's table must take its two columns by key
    // SQLITE_OK, SQLITE_CORRUPT for a schema not ours, or the error that kept it from being read
    int SchemaProblem(std::string& error) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK) {
            error = std::string("reading the schema: ") + sqlite3_errmsg(conn);
            return sqlite3_extended_errcode(conn);
        }
        int rc;
        bool sound = true, ownTable = true;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto text = [&](int column) {
                const auto* t = sqlite3_column_text(stmt, column);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            const std::string type = text(0), name = text(1);
            if (type == "trigger" || type == "view") {
                sound = false;
                error = "the schema is not the game's: it holds " + type + " \"" + name + "\", which could run code";
            } else if (type == "table" && name == "save" && text(2) != kSchema) {
                ownTable = false;
            }
        }
        if (rc != SQLITE_DONE) {
            error = std::string("reading the schema: ") + sqlite3_errmsg(conn);
            rc = sqlite3_extended_errcode(conn);
            sqlite3_finalize(stmt);
            return rc;
        }
        sqlite3_finalize(stmt);
        if (sound && !ownTable && !SaveTableUsable()) {
            error = "the schema is not the game's: its table \"save\" does not hold values by key";
            sound = false;
        }
        return sound ? SQLITE_OK : SQLITE_CORRUPT;
    }

    // A "save" table other than the game's statement still serves when "key" is its one primary key
    // column, "value" is there, and any further column may be left out of an insert
    bool SaveTableUsable() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT name, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info('save')",
                               -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        bool key = false, value = false, usable = true;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(stmt, 0);
            const std::string name = t ? reinterpret_cast<const char*>(t) : "";
            const bool required = sqlite3_column_int(stmt, 1) != 0 && sqlite3_column_int(stmt, 2) == 0;
            const int pk = sqlite3_column_int(stmt, 3);
            if (name == "key") key = pk == 1;
            else if (name == "value") value = pk == 0;
            else if (pk != 0 || required) usable = false;
        }
        sqlite3_finalize(stmt);
        return usable && key && value;
    }

    // The schema version the file was stamped with (PRAGMA user_version); 0 before the stamp
    int SchemaVersion() {
        std::string version, ignored;
        return RunPragma(conn, "PRAGMA user_version", &version, ignored) ? std::atoi(version.c_str()) : 0;
    }

    // Opens file and checks it is a sound store; on failure the SQLite result code and a message.
    // readOnly: nothing is created or written, and a file with no log is read as it stands
    int Connect(bool readOnly, std::string& error) {
        std::error_code ec;
        const bool logged = fs::exists(file.string() + "-wal", ec) && !ignoreEmptyLog;
        const std::string name = readOnly && !logged ? "file:" + file.string() + "?immutable=1" : file.string();
        const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                   : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(name.c_str(), &conn, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error = conn ? ErrorOf(conn) : sqlite3_errstr(rc);
            return rc;
        }
        // A save file is data from outside the game: no schema edits through SQL, no triggers, no views
        sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(conn, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(conn, kBusyTimeoutMs);
        // A newer game's store is left exactly as it is: nothing below may write to it
        if (const int version = SchemaVersion(); version > kSaveSchemaVersion && !readOnly) {
            error = Quoted(file) + " was written by a newer version of the game (store version " +
                    std::to_string(version) + ", this one reads up to " + std::to_string(kSaveSchemaVersion) +
                    "); it is left as it is: update the game to play on";
            return kNewerStore;
        }
        std::string mode = "wal", check;
#ifdef __EMSCRIPTEN__
        // The browser's file system has no shared memory: WAL keeps its index in the connection
        if (!RunPragma(conn, "PRAGMA locking_mode=EXCLUSIVE", nullptr, error)) return sqlite3_extended_errcode(conn);
#endif
        bool ok = readOnly || (RunPragma(conn, "PRAGMA journal_mode=WAL", &mode, error) &&
                               RunPragma(conn, "PRAGMA synchronous=NORMAL", nullptr, error) &&
                               RunPragma(conn, "PRAGMA wal_autocheckpoint=0", nullptr, error) &&
                               // After a long burst of saves the log file shrinks back at its next restart
                               RunPragma(conn, "PRAGMA journal_size_limit=8388608", nullptr, error));
        if (!ok) return sqlite3_extended_errcode(conn);
        if (const int schema = SchemaProblem(error); schema != SQLITE_OK) return schema;
        const std::string create = std::string(kSchema).insert(13, "IF NOT EXISTS ");
        ok = (readOnly || (RunPragma(conn, create.c_str(), nullptr, error) && Stamp(error))) &&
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
            {&erase, "DELETE FROM save WHERE key = ?1"},
            {&keys, "SELECT key FROM save ORDER BY key"},
            {&clear, "DELETE FROM save"},
        };
        for (auto [stmt, sql] : statements) {
            // A store read before the game's first open has no table yet: it holds nothing
            if (readOnly && stmt != &keys && stmt != &load) continue;
            rc = sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK && !(readOnly && std::strstr(sqlite3_errmsg(conn), "no such table"))) {
                error = std::string(sql) + ": " + sqlite3_errmsg(conn);
                return rc;
            }
        }
        return SQLITE_OK;
    }

    // Stamps a store of ours that has no version yet (every store before the stamp was version 1)
    bool Stamp(std::string& error) {
        if (SchemaVersion() >= kSaveSchemaVersion) return true;
        const std::string sql = "PRAGMA user_version = " + std::to_string(kSaveSchemaVersion);
        return RunPragma(conn, sql.c_str(), nullptr, error);
    }

    void Disconnect() {
        for (auto** stmt : {&save, &load, &erase, &keys, &clear}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        sqlite3_close(conn);
        conn = nullptr;
    }

    // Steps a statement that changes rows; true when done, else the error in words
    bool Step(sqlite3_stmt* stmt, std::string& error) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return true;
        error = ErrorOf(conn);
        return false;
    }

    bool Run(const char* sql, std::string& error) { return RunPragma(conn, sql, nullptr, error); }

    // Folds the whole log in now, waiting for the worker's checkpoint if one is running
    void FoldInLog() {
        checkpointer.frames_ = 0;
        int rc = SQLITE_BUSY;
        for (int wait = 0; rc == SQLITE_BUSY && wait < kBusyTimeoutMs; ++wait) {
            rc = sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            if (rc == SQLITE_BUSY) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (rc != SQLITE_OK) Log::Error("save: checkpoint failed: " + std::string(sqlite3_errmsg(conn)));
    }

    // The stored text of key, nothing when absent; failed when it could not be read
    std::optional<std::string> Read(const std::string& key, bool& failed) {
        failed = false;
        if (!load) return std::nullopt;
        sqlite3_bind_text(load, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<std::string> text;
        const int rc = sqlite3_step(load);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
            text.emplace(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(load, 0)));
        } else if (rc != SQLITE_DONE) {
            failed = true;
            Log::Error("save: load of \"" + key + "\" failed: " + sqlite3_errmsg(conn));
        }
        sqlite3_reset(load);
        sqlite3_clear_bindings(load);
        return text;
    }

    std::vector<std::string> Keys() {
        std::vector<std::string> out;
        if (!keys) return out;
        while (sqlite3_step(keys) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
            out.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
        }
        sqlite3_reset(keys);
        return out;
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
SaveStore::~SaveStore() { Close(); }

SaveStore::Group::Group(SaveStore& store) : store_(store) { ++store_.groupDepth_; }
SaveStore::Group::~Group() { store_.EndGroup(); }

void SaveStore::EndGroup() {
    if (--groupDepth_ > 0) return;
    std::vector<Write> writes;
    writes.swap(pending_);
    if (!writes.empty()) Apply(writes);
}

bool SaveStore::Open(const fs::path& dataDir, SaveAccess access) {
    Close();
    access_ = access;
    problem_.clear();
    file_ = dataDir / "save.db";
    if (access == SaveAccess::Read) return OpenToRead(dataDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Unwritable("create " + Quoted(dataDir), ec.message());
    if (!TakeLock(dataDir)) return false;
    const bool exists = fs::exists(file_, ec);
    if (::access(dataDir.c_str(), W_OK) != 0 || (exists && ::access(file_.c_str(), W_OK) != 0)) {
        const std::string reason = WriteFailure(dataDir, std::strerror(errno));
        if (!exists) return Unwritable("create " + Quoted(file_), reason);
        if (access == SaveAccess::Game) KeepWhatCanBeRead();
        return Unwritable("write " + Quoted(file_), reason);
    }
    return ConnectToWrite(dataDir);
}

bool SaveStore::OpenToRead(const fs::path& dataDir) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) {
        problem_ = "no store in " + Quoted(dataDir);
        return false;
    }
    auto db = std::make_unique<Db>();
    db->file = file_;
    std::string error = HeaderProblem(file_);
    if (!error.empty()) {
        problem_ = Quoted(file_) + " is not a usable store (" + error + ")";
        return false;
    }
    int rc = db->Connect(true, error);
    // A game stopped by a full disk can leave an empty log beside a shared-memory file it could not
    // finish, which a reader cannot rebuild without space. An empty log holds nothing: the file
    // alone is the store
    const fs::path wal = file_.string() + "-wal";
    if (rc != SQLITE_OK && IsFileSound(rc) && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0) {
        db->Disconnect();
        db->ignoreEmptyLog = true;
        rc = db->Connect(true, error);
    }
    if (rc != SQLITE_OK) {
        problem_ = IsFileSound(rc) ? "cannot read " + Quoted(file_) + " now (" + WriteFailure(dataDir, error) +
                                         "); it is left as it is"
                                   : Quoted(file_) + " is not a usable store (" + error + ")";
        return false;
    }
    db_ = std::move(db);
    open_ = true;
    return true;
}

// One game per store: the lock goes with the process, however it ends. A lock that cannot be
// taken is a refusal, except where nothing will be written anyway (the session plays from memory)
bool SaveStore::TakeLock(const fs::path& dataDir) {
    const fs::path lock = dataDir / "save.lock";
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    const int openError = errno;
    if (lockFd_ < 0 && (openError == EROFS || ::access(dataDir.c_str(), W_OK) != 0)) return true;
    const std::string quitting = access_ == SaveAccess::Game ? "; quitting" : "; nothing was changed";
    if (lockFd_ < 0) return Refuse("cannot take the lock " + Quoted(lock) + " (" + std::strerror(openError) + ")" + quitting);
    struct stat status {};
    if (fstat(lockFd_, &status) != 0 || !S_ISREG(status.st_mode))
        return Refuse("cannot take the lock " + Quoted(lock) + " (not a regular file)" + quitting);
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
        return Refuse(access_ == SaveAccess::Game
                          ? "another game is using the store in " + Quoted(dataDir) + "; quitting"
                          : "a game is using the store in " + Quoted(dataDir) + "; close it to change values");
    return true;
}

// A store the game may read but not write: what it holds comes along into memory
void SaveStore::KeepWhatCanBeRead() {
    auto db = std::make_unique<Db>();
    db->file = file_;
    std::string error = HeaderProblem(file_);
    if (error.empty() && db->Connect(true, error) == SQLITE_OK) db_ = std::move(db);
    else Log::Error("save: " + Quoted(file_) + " is not a usable store (" + error + ") and cannot be moved aside");
}

bool SaveStore::ConnectToWrite(const fs::path& dataDir) {
    auto db = std::make_unique<Db>();
    db->file = file_;
    std::string error = HeaderProblem(db->file);
    int rc = error.empty() ? db->Connect(false, error) : SQLITE_NOTADB;
    if (rc == kNewerStore) return Refuse(error);
    if (rc != SQLITE_OK && !IsFileSound(rc)) {
        db->Disconnect();
        std::string moveError;
        const fs::path aside = MoveAside(db->file, moveError);
        if (aside.empty()) {
            Log::Error("save: " + Quoted(db->file) + " is not a usable store (" + error +
                       ") and cannot be moved aside: " + moveError);
            return Unwritable("replace " + Quoted(file_), moveError);
        }
        Log::Error("save: " + Quoted(db->file) + " is not a usable store (" + error + "); moved it to " +
                   Quoted(aside) + " and started a fresh store");
        rc = db->Connect(false, error);
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return Refuse("cannot open " + Quoted(file_) + ": " + error);
    if (rc != SQLITE_OK) {
        // Whatever can still be read comes along into memory
        db->Disconnect();
        std::string ignored;
        if (db->Connect(true, ignored) == SQLITE_OK) db_ = std::move(db);
        return Unwritable("open " + Quoted(file_), WriteFailure(dataDir, error));
    }
    if (const char* hook = std::getenv("VELMORO_KILL_IN_GROUP"); hook && access_ == SaveAccess::Game)
        killInGroup_ = std::atoi(hook);
#ifdef __EMSCRIPTEN__
    sqlite3_wal_hook(db->conn, OnCommitInBrowser, nullptr);
#else
    db->checkpointer.Start(db->file);
    sqlite3_wal_hook(db->conn, OnCommit, &db->checkpointer);
#endif
    db_ = std::move(db);
    open_ = true;
    Log::Debug("save: store " + Quoted(file_));
    return true;
}

// A game that cannot write its store plays on from memory; the tool refuses instead
bool SaveStore::Unwritable(const std::string& what, const std::string& reason) {
    if (access_ == SaveAccess::Game) {
        open_ = true;
        GoToMemory(what, reason);
        return true;
    }
    problem_ = "cannot write " + Quoted(file_) + ": " + reason;
    Close();
    return false;
}

bool SaveStore::Refuse(const std::string& problem) {
    problem_ = problem;
    if (access_ == SaveAccess::Game) Log::Error("save: " + problem_);
    Close();
    return false;
}

void SaveStore::GoToMemory(const std::string& what, const std::string& reason) {
    if (!inMemory_) {
        // Everything still readable comes along, so the session goes on where it was
        if (db_)
            for (const auto& key : db_->Keys()) {
                bool failed = false;
                if (auto text = db_->Read(key, failed)) memory_[key] = std::move(*text);
            }
        Log::Error("save: cannot " + what + " (" + reason + "); this session's progress is kept in memory only");
    }
    inMemory_ = true;
    cache_.clear();
    db_.reset();
}

void SaveStore::Close() {
    if (groupDepth_ == 0 && !pending_.empty()) {
        std::vector<Write> writes;
        writes.swap(pending_);
        Apply(writes);
    }
    pending_.clear();
    db_.reset();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    open_ = inMemory_ = false;
    memory_.clear();
    cache_.clear();
    reported_.clear();
}

bool SaveStore::IsOpen() const { return open_; }

bool SaveStore::InMemory() const { return inMemory_; }

const std::string& SaveStore::Problem() const { return problem_; }

fs::path SaveStore::File() const { return open_ ? file_ : fs::path(); }

std::optional<std::string> SaveStore::ReadText(const std::string& key) {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
        if (it->first == key) return it->second;
    if (inMemory_) {
        auto found = memory_.find(key);
        return found == memory_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    if (!db_) return std::nullopt;
    if (const auto cached = cache_.find(key); cached != cache_.end()) return cached->second.text;
    bool failed = false;
    auto text = db_->Read(key, failed);
    // The lock makes this process the store's one writer, so what it read stays true until it
    // writes; a reader beside a running game (the tool) reads the file every time
    if (!failed && access_ != SaveAccess::Read) cache_[key].text = text;
    return text;
}

bool SaveStore::Pending(const std::string& key) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Write& w) { return w.first == key; });
}

void SaveStore::WriteThrough(const std::vector<Write>& writes) {
    for (const auto& [key, text] : writes) cache_[key] = Cached{text, std::nullopt};
}

bool SaveStore::Stage(Write write) {
    if (!open_) {
        Log::Error("save: store is not open; \"" + write.first + "\" not saved");
        return false;
    }
    reported_.erase(write.first);
    if (groupDepth_ > 0) {
        pending_.push_back(std::move(write));
        return true;
    }
    return Apply({std::move(write)});
}

bool SaveStore::Apply(const std::vector<Write>& writes) {
    if (!inMemory_ && db_ && db_->save) {
        std::string error;
        const bool group = writes.size() > 1;
        const bool killHalfway = group && killInGroup_ > 0 && --killInGroup_ == 0;
        if (killHalfway) {
            json before = json::object();
            for (const auto& write : writes) {
                bool failed = false;
                const auto text = db_->Read(write.first, failed);
                before[write.first] = text ? json(*text) : json(nullptr);
            }
            std::ofstream(file_.parent_path() / "group-kill.json") << before.dump();
        }
        bool ok = !group || db_->Run("BEGIN IMMEDIATE", error);
        for (size_t i = 0; ok && i < writes.size(); ++i) {
            if (killHalfway && i == writes.size() / 2) std::raise(SIGKILL);
            const auto& [key, text] = writes[i];
            sqlite3_stmt* stmt = text ? db_->save : db_->erase;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (text) sqlite3_bind_text(stmt, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            ok = db_->Step(stmt, error);
        }
        if (ok && group) ok = db_->Run("COMMIT", error);
        if (ok && db_->checkpointer.frames_ >= kLogCapFrames) db_->FoldInLog();
        if (ok) {
            ++commits_;
            WriteThrough(writes);
            return true;
        }
        if (group && !sqlite3_get_autocommit(db_->conn)) {
            std::string ignored;
            db_->Run("ROLLBACK", ignored);
        }
        const std::string what = writes.size() == 1 ? "save \"" + writes[0].first + "\"" : "save a group of values";
        if (access_ != SaveAccess::Game) {
            Log::Error("save: cannot " + what + ": " + error);
            return false;
        }
        GoToMemory(what + " to " + Quoted(file_), WriteFailure(file_.parent_path(), error));
    }
    if (!inMemory_) return false;
    for (const auto& [key, text] : writes) {
        if (text)
            memory_[key] = *text;
        else
            memory_.erase(key);
    }
    ++commits_;
    return true;
}

bool SaveStore::Exists(const std::string& key) { return open_ && ReadText(key).has_value(); }

std::optional<json> SaveStore::LoadRaw(const std::string& key) {
    const json* stored = Stored(key);
    return stored ? std::optional<json>(*stored) : std::nullopt;
}

const json* SaveStore::Stored(const std::string& key) {
    if (!open_) return nullptr;
    // A value read before is a memory read: its parsed form is kept beside its text
    const bool cacheable = !inMemory_ && db_ && !Pending(key);
    if (cacheable)
        if (const auto cached = cache_.find(key); cached != cache_.end() && cached->second.value) return &*cached->second.value;
    const auto text = ReadText(key);
    if (!text) return nullptr;
    const auto cached = cacheable ? cache_.find(key) : cache_.end();
    if (SaveJsonDepth(*text) <= kStoredDepth) {
        json j = json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("t") && j["t"].is_string() && j.contains("v")) {
            if (cached != cache_.end()) return &cached->second.value.emplace(std::move(j));
            parsed_ = std::move(j);
            return &parsed_;
        }
        ReportOnce(key, "save: value of \"" + key + "\" is unreadable; using the default");
    } else {
        ReportOnce(key, "save: value of \"" + key + "\" is nested deeper than " + std::to_string(kMaxSaveDepth) +
                            " levels; using the default");
    }
    return nullptr;
}

const json* SaveStore::StoredForType(const std::string& key) {
    if (!open_) {
        Log::Error("save: store is not open; \"" + key + "\" has no value");
        return nullptr;
    }
    const json* stored = Stored(key);
    if (!stored && !Exists(key)) Log::Error("save: no value for \"" + key + "\"; using the default");
    return stored;
}

void SaveStore::ReportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) Log::Error(line);
}

void SaveStore::ReportNotA(const std::string& key, const std::string& what) {
    ReportOnce(key, "save: value of \"" + key + "\" is not " + what + "; using the default");
}

bool SaveStore::SaveRaw(const std::string& key, const std::string& tag, const json& value) {
    // The object's keys come out sorted, "t" before "v"
    return Stage({key, Dump(json{{"t", tag}, {"v", value}})});
}

bool SaveStore::Delete(const std::string& key) { return Stage({key, std::nullopt}); }

std::vector<std::string> SaveStore::Keys() {
    std::set<std::string> keys;
    if (inMemory_)
        for (const auto& entry : memory_) keys.insert(entry.first);
    else if (db_)
        for (auto& key : db_->Keys()) keys.insert(std::move(key));
    for (const auto& [key, text] : pending_) {
        if (text)
            keys.insert(key);
        else
            keys.erase(key);
    }
    return {keys.begin(), keys.end()};
}

void SaveStore::Clear() {
    pending_.clear();
    reported_.clear();
    cache_.clear();
    if (inMemory_) memory_.clear();
    if (inMemory_ || !db_ || !db_->clear) return;
    std::string error;
    if (!db_->Step(db_->clear, error)) Log::Error("save: clearing the store failed: " + error);
}

void SaveStore::Checkpoint() {
    if (db_ && db_->save) db_->checkpointer.Request(true);
}

} // namespace velmoro
