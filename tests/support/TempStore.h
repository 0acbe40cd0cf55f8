#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <stdlib.h>   // Required for: mkdtemp()

#include "engine/save/SaveStore.h"

// Header only, so the benchmarks use the same fixtures without linking the test framework
namespace velmoro::test {

// A fresh directory under the system's temp dir, removed with everything in it
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "velmoro") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when the directory could not be made
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file's whole content; empty when it cannot be read
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's default save store, opened on a fresh directory and closed and removed after it
class TempStore {
public:
    TempStore() : opened_(!dir_.path().empty() && SaveStore::Default().Open(dir_.path())) {}
    ~TempStore() { SaveStore::Default().Close(); }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    bool opened() const { return opened_; }
    SaveStore& store() const { return SaveStore::Default(); }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_{"velmoro-store"};
    bool opened_;
};

} // namespace velmoro::test
