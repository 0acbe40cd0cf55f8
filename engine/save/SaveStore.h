#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/save/SaveCodec.h"

// The game's persistent key-value store: one SQLite database `save.db` in the data directory.
//
// Every call is synchronous and belongs to the main thread. Each Save is one transaction in WAL
// mode with synchronous=NORMAL: a process killed at any moment keeps every save that returned;
// only a power loss can drop the last saves before the next checkpoint (the WAL is synced at
// each checkpoint). Checkpoints never run inside a save: a worker thread with its own connection
// runs one when the WAL grows past a threshold, on Checkpoint() (app pause) and on Close, so a
// save costs one small write to the WAL file.
namespace velmoro {

class SaveStore {
public:
    // The store the game uses; opened by the app at start-up
    static SaveStore& Default();
    // $XDG_DATA_HOME/velmoro, else ~/.local/share/velmoro
    static std::filesystem::path DefaultDataDir();

    SaveStore();
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Creates the directory and opens (or creates) save.db in it. A file that is not a usable
    // database is moved aside to save.db.broken-<time> (with its -wal and -shm), never deleted, and
    // a fresh store started, with an error line naming both paths. False only if no store could be
    // opened; the store then loads defaults and saves nothing, with an error line per call.
    bool Open(const std::filesystem::path& dataDir);
    void Close();   // checkpoints; safe to call twice
    bool IsOpen() const;
    std::filesystem::path File() const;   // empty while closed

    bool Exists(const std::string& key);

    // The stored value; the type's default (0, 0.0f, false, "", {}) with an error line when the
    // key is absent or holds a value that does not decode as T
    template <class T>
    T Load(const std::string& key);

    // Replaces any earlier value of any type; false (with an error line) if it was not stored
    template <class T>
    bool Save(const std::string& key, const T& value) {
        return SaveRaw(key, SaveType<T>::Tag(), SaveType<T>::Encode(value));
    }

    bool Delete(const std::string& key);
    std::vector<std::string> Keys();   // sorted by byte value
    void Clear();                      // empties the store (--fresh)
    // Asks the worker to fold the WAL into the database now; returns at once
    void Checkpoint();

    // The stored form, {"t": tag, "v": value}; nothing when absent or unreadable (unreadable logs)
    std::optional<nlohmann::json> LoadRaw(const std::string& key);
    bool SaveRaw(const std::string& key, const std::string& tag, const nlohmann::json& value);

private:
    // The stored form for a typed load: logs when absent or unreadable
    std::optional<nlohmann::json> LoadForType(const std::string& key);
    static void ReportNotA(const std::string& key, const std::string& what);

    struct Db;
    std::unique_ptr<Db> db_;
};

template <class T>
T SaveStore::Load(const std::string& key) {
    T value{};
    auto stored = LoadForType(key);
    if (!stored) return value;
    const auto& tag = (*stored)["t"].template get_ref<const std::string&>();
    if (!SaveType<T>::Decode(tag, (*stored)["v"], value)) {
        ReportNotA(key, SaveType<T>::What());
        return T{};
    }
    return value;
}

} // namespace velmoro
