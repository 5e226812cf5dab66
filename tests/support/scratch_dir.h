// A scratch folder for a test: made fresh and unique by mkdtemp, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::testing {

// Each folder gets a name of its own from mkdtemp, so that tests running at the same time, in
// the same build or in another one, never share a file.
class ScratchDir {
public:
    // The folder is named "velmor-", then `what`, then six characters of mkdtemp's choosing; it
    // is made in the system's temporary folder unless `base` names another.
    explicit ScratchDir(const std::string& what, const std::filesystem::path& base = {}) {
        const std::filesystem::path parent = base.empty() ? std::filesystem::temp_directory_path() : base;
        std::string pattern = (parent / ("velmor-" + what + "-XXXXXX")).string();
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
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes of a text whose lines end with CR LF, as the game's files are written.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

inline std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    const std::string path = File(name);
    WriteBytes(path, bytes);
    return path;
}

}  // namespace velmor::testing
