#pragma once
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>   // Required for: mkdtemp()

#include "engine/save/SaveStore.h"

namespace velmoro::test {

// The game's default save store, opened on a fresh directory for one test and removed after it
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoro-game-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        SaveStore::Default().Open(dir_);
    }
    ~TempStore() {
        SaveStore::Default().Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    SaveStore& store() const { return SaveStore::Default(); }

private:
    std::filesystem::path dir_;
};

} // namespace velmoro::test
