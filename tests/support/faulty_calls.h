// System calls for file replaces with faults put in where a test asks: the process ends, a call
// fails, the disk fills up or no temporary file can be made, at a chosen step.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "scores/safe_replace.h"

namespace velmor::testing {

// Every call that changes a file or makes one is a step, numbered from 1: opening for writing,
// making a temporary file, writing, flushing, cutting, renaming, removing, closing, changing
// mode or owner. Reading, locking and examining files are not steps.
class FaultyCalls : public scores::FileSystemCalls {
public:
    // The process ends (SIGKILL) just before this step; 0: never.
    int KillAtStep = 0;
    // This step and every later one do nothing and fail with EIO, as if the process had ended
    // just before it but for descriptors, which are still closed; 0: never.
    int StopAtStep = 0;
    // This step alone fails with FailError; 0: never.
    int FailAtStep = 0;
    int FailError = EIO;
    // The bytes that writes may still add to the disk: only what makes a file longer takes room,
    // as writing over a file's own bytes does on the usual file systems. Once the room is used
    // up, a write that needs more fails with ENOSPC after a short write of what still fits.
    // Nothing: no limit.
    std::optional<std::uint64_t> DiskRoom;
    // Making a temporary file fails with this errno value (EACCES, EMFILE, ENOSPC); 0: it works.
    int NoTempFile = 0;
    // Each write waits this long first, so that a replace holds its lock a while.
    std::chrono::microseconds WriteDelay{0};
    // The steps taken so far.
    int Steps = 0;

    // Takes every fault away, so that what follows runs as it would without them (but for the
    // flushes, which stay left out).
    void Heal() {
        KillAtStep = StopAtStep = FailAtStep = NoTempFile = 0;
        DiskRoom.reset();
        WriteDelay = {};
    }

    int Open(const char* path, int flags, mode_t mode) override {
        if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 && Failing()) return -1;
        return FileSystemCalls::Open(path, flags, mode);
    }
    int MakeTemp(char* pattern) override {
        if (NoTempFile != 0) {
            errno = NoTempFile;
            return -1;
        }
        if (Failing()) return -1;
        return FileSystemCalls::MakeTemp(pattern);
    }
    ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t at) override {
        if (Failing()) return -1;
        if (WriteDelay.count() > 0) std::this_thread::sleep_for(WriteDelay);
        if (DiskRoom) {
            struct stat info {};
            if (FileSystemCalls::Status(fd, &info) != 0) return -1;
            const auto length = static_cast<std::uint64_t>(info.st_size);
            const auto end = static_cast<std::uint64_t>(at) + size;
            if (end > length + *DiskRoom) {
                const std::uint64_t fits = length + *DiskRoom > static_cast<std::uint64_t>(at)
                                               ? length + *DiskRoom - static_cast<std::uint64_t>(at)
                                               : 0;
                if (fits == 0) {
                    errno = ENOSPC;
                    return -1;
                }
                size = static_cast<std::size_t>(fits);
            }
            const ssize_t written = FileSystemCalls::WriteAt(fd, data, size, at);
            const auto newEnd =
                static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(std::max<ssize_t>(written, 0));
            if (newEnd > length) *DiskRoom -= newEnd - length;
            return written;
        }
        return FileSystemCalls::WriteAt(fd, data, size, at);
    }
    // Flushing to the disk matters only when the machine stops, not the process, which is all
    // that tests stop; left out, it costs them nothing.
    int Sync(int) override { return Failing() ? -1 : 0; }
    int Truncate(int fd, off_t size) override { return Failing() ? -1 : FileSystemCalls::Truncate(fd, size); }
    int Rename(const char* from, const char* to) override { return Failing() ? -1 : FileSystemCalls::Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        return Failing() ? -1 : FileSystemCalls::RenameNoReplace(from, to);
    }
    int Unlink(const char* path) override { return Failing() ? -1 : FileSystemCalls::Unlink(path); }
    int Close(int fd) override {
        // A descriptor is let go even by a failing close, as the system does.
        const bool failing = Failing();
        const int result = FileSystemCalls::Close(fd);
        if (failing) {
            errno = failError_;
            return -1;
        }
        return result;
    }
    int ChangeMode(int fd, mode_t mode) override { return Failing() ? -1 : FileSystemCalls::ChangeMode(fd, mode); }
    int ChangeOwner(int fd, uid_t owner, gid_t group) override {
        return Failing() ? -1 : FileSystemCalls::ChangeOwner(fd, owner, group);
    }

private:
    // Counts a step and tells whether it is to fail (errno set).
    bool Failing() {
        ++Steps;
        if (Steps == KillAtStep) ::raise(SIGKILL);
        failError_ = Steps == FailAtStep ? FailError : EIO;
        if (Steps == FailAtStep || (StopAtStep != 0 && Steps >= StopAtStep)) {
            errno = failError_;
            return true;
        }
        return false;
    }
    int failError_ = EIO;
};

// Installs calls for as long as it lives.
class InstalledCalls {
public:
    explicit InstalledCalls(scores::FileSystemCalls& calls) { scores::SetFileSystemCalls(&calls); }
    ~InstalledCalls() { scores::SetFileSystemCalls(nullptr); }
    InstalledCalls(const InstalledCalls&) = delete;
    InstalledCalls& operator=(const InstalledCalls&) = delete;
};

}  // namespace velmor::testing
