// Files for the fuzz targets: input bytes behind a path without touching a disk, and a scratch
// folder on the fastest file system at hand.
#pragma once

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace velmor::fuzz {

// A broken promise is a finding: the fuzzer reports the input that led to it, and the line of the
// promise says which one broke.
// (The compiler's own builtins name the caller's line: the clang the targets are built with has
// no std::source_location yet.)
inline void Check(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: the check at %s:%d does not hold\n", file, line);
    std::abort();
}

// A file in memory whose contents each run replaces; Path() names it for readers that open files
// by name.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("velmor-fuzz", MFD_CLOEXEC)) {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    void Fill(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0 || (size > 0 && ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
            std::perror("memory file");
            std::abort();
        }
    }
    const std::string& Path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

// Where a fuzzing run's scratch folder goes: shared memory where there is some, so that saves with
// their flushes to disk stay cheap; otherwise (an empty path) the system's temporary folder.
inline std::filesystem::path FastFolder() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::path();
}

}  // namespace velmor::fuzz
