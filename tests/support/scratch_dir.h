// A scratch folder for a test: made fresh and unique by mkdtemp, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace velmor::testing {

// Each folder gets a name of its own from mkdtemp, so that tests running at the same time, in
// the same build or in another one, never share a file.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "velmor") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder from " + pattern);
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        // A test may have taken the write permission away to see a save fail.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a file in the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        return path;
    }

private:
    std::filesystem::path path_;
};

}  // namespace velmor::testing
