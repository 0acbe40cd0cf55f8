#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/SaveCodec.h"

// The game's persistent key-value store: one SQLite database `save.db` in the data directory.
//
// Every call is synchronous and belongs to the main thread. Each Save is one transaction in WAL
// mode with synchronous=NORMAL: a process killed at any moment keeps every save that returned;
// only a power loss can drop the last saves before the next checkpoint (the WAL is synced at
// each checkpoint). Values that belong together are saved inside a Group: one transaction, all or
// nothing. Checkpoints never run inside a save: a worker thread with its own connection runs one
// when the WAL grows past a threshold (after a quiet moment, or at once when the log is large),
// on Checkpoint() (app pause) and on Close, so a save costs one small write to the WAL file.
//
// One game owns a store at a time: the game holds an exclusive lock on save.lock beside save.db,
// and a second game, or the save tool's writes, are refused while it does. A store that cannot be
// written (read-only file or medium, full disk) is found at open or at the first failed write and
// told once; the session then plays on from memory: every value saved reads back until the game
// quits, and nothing more reaches the disk.
namespace velmoro {

// How Open treats the data directory
// The version of the store's layout the game stamps into the file (PRAGMA user_version). A store
// stamped higher was written by a newer game: the game and `save set` refuse it and leave it as it
// is; `save dump` and `get` still read its values
inline constexpr int kSaveSchemaVersion = 1;

enum class SaveAccess {
    Game,   // locks the store; a broken file is moved aside; an unwritable store plays from memory
    Read,   // never changes the directory: no store, a store in use or a damaged one is a Problem()
    Edit,   // like Game, but refused while a game holds the store, and never from memory
};

class SaveStore {
public:
    // Saves made while one is alive go to the store together when the outermost one ends, in the
    // order they were made; loads in between see them. A kill before the end keeps none of them
    class Group {
    public:
        explicit Group(SaveStore& store = SaveStore::Default());
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        SaveStore& store_;
    };

    // The store the game uses; opened by the app at start-up
    static SaveStore& Default();
    // $XDG_DATA_HOME/velmoro, else ~/.local/share/velmoro
    static std::filesystem::path DefaultDataDir();

    SaveStore();
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Creates the directory and opens (or creates) save.db in it. A file that is not a usable
    // store (not a database, a damaged log, a trigger or view in its schema) is moved
    // aside to save.db.broken-<time> (with its -wal and -shm), never deleted, and a fresh store
    // started, with an error line naming both paths. False when another game holds the store, when
    // the lock cannot be taken, when a newer game wrote the store, or
    // (Read, Edit) when the store cannot be used as asked: Problem() says why. A closed store loads
    // defaults and saves nothing, with an error line per call.
    bool Open(const std::filesystem::path& dataDir, SaveAccess access = SaveAccess::Game);
    void Close();   // checkpoints; safe to call twice
    bool IsOpen() const;
    bool InMemory() const;                // saves no longer reach the disk this session
    const std::string& Problem() const;   // why the last Open failed
    std::filesystem::path File() const;   // empty while closed

    bool Exists(const std::string& key);

    // The stored value; the type's default (0, 0.0f, false, "", {}) with an error line when the
    // key is absent or holds a value that does not decode as T (said once per key until it is saved)
    template <class T>
    T Load(const std::string& key);

    // Replaces any earlier value of any type; false (with an error line) if it was not stored
    template <class T>
    bool Save(const std::string& key, const T& value) {
        return SaveRaw(key, SaveType<T>::Tag(), SaveType<T>::Encode(value));
    }

    bool Delete(const std::string& key);
    std::vector<std::string> Keys();   // sorted by byte value
    void Clear();                      // empties the store (--fresh); not inside a Group
    // Asks the worker to fold the WAL into the database now; returns at once
    void Checkpoint();
    // Transactions made since the program started (a save outside a Group, or a Group's end), on
    // disk or in memory: what tests count to see that values meant to go together did
    uint64_t Commits() const { return commits_; }

    // The stored form, {"t": tag, "v": value}; nothing when absent or unreadable (unreadable logs)
    std::optional<nlohmann::json> LoadRaw(const std::string& key);
    bool SaveRaw(const std::string& key, const std::string& tag, const nlohmann::json& value);

private:
    struct Db;
    // One change: a value's stored text, or nothing for a delete
    using Write = std::pair<std::string, std::optional<std::string>>;

    // The stored form in place: the cached one, or one parsed into parsed_ (values that are not
    // cached); null when absent or unreadable. Good until the next call on the store
    const nlohmann::json* Stored(const std::string& key);
    // The same for a typed load: logs when absent or unreadable
    const nlohmann::json* StoredForType(const std::string& key);
    void ReportNotA(const std::string& key, const std::string& what);
    void ReportOnce(const std::string& key, const std::string& line);
    std::optional<std::string> ReadText(const std::string& key);
    bool Stage(Write write);
    bool Apply(const std::vector<Write>& writes);
    void GoToMemory(const std::string& what, const std::string& reason);
    // The steps of Open
    bool OpenToRead(const std::filesystem::path& dataDir);
    bool TakeLock(const std::filesystem::path& dataDir);
    void KeepWhatCanBeRead();
    bool ConnectToWrite(const std::filesystem::path& dataDir);
    bool Unwritable(const std::string& what, const std::string& reason);
    bool Refuse(const std::string& problem);   // Open's false, with the problem told
    void EndGroup();

    std::unique_ptr<Db> db_;
    SaveAccess access_ = SaveAccess::Game;
    bool open_ = false;
    std::filesystem::path file_;
    std::string problem_;
    int lockFd_ = -1;
    // The crash-kill test's hook ($VELMORO_KILL_IN_GROUP=n): the n-th grouped commit writes what its
    // keys held before to group-kill.json beside the store, then the process kills itself halfway
    int killInGroup_ = 0;
    // A session from memory: every value, in place of the file
    bool inMemory_ = false;
    std::map<std::string, std::string> memory_;
    // Saves of the open Group, in order
    int groupDepth_ = 0;
    std::vector<Write> pending_;
    std::set<std::string> reported_;   // keys whose bad value was already told
    // Write-through cache of the file's values (not with SaveAccess::Read): each key's stored text
    // as last read or written (nothing: absent), and its parsed form once loaded
    struct Cached {
        std::optional<std::string> text;
        std::optional<nlohmann::json> value;
    };
    std::map<std::string, Cached> cache_;
    nlohmann::json parsed_;   // what Stored parsed of a value that is not cached
    bool Pending(const std::string& key) const;
    void WriteThrough(const std::vector<Write>& writes);
    uint64_t commits_ = 0;
};

template <class T>
T SaveStore::Load(const std::string& key) {
    T value{};
    const nlohmann::json* stored = StoredForType(key);
    if (!stored) return value;
    const auto& tag = stored->find("t")->template get_ref<const std::string&>();
    if (!SaveType<T>::Decode(tag, *stored->find("v"), value)) {
        ReportNotA(key, SaveType<T>::What());
        return T{};
    }
    return value;
}

} // namespace velmoro
