// The lock, the links that may be followed, the replace by rename, the journal of a rewrite in place
// and the reading that takes the journal into account.
#include "scores/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace velmor::scores {

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileSystemCalls::MakeTemp(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }
ssize_t FileSystemCalls::ReadAt(int fd, void* out, std::size_t size, off_t at) { return ::pread(fd, out, size, at); }
ssize_t FileSystemCalls::WriteAt(int fd, const void* data, std::size_t size, off_t at) {
    return ::pwrite(fd, data, size, at);
}
int FileSystemCalls::Sync(int fd) { return ::fsync(fd); }
int FileSystemCalls::Truncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileSystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystemCalls::RenameNoReplace(const char* from, const char* to) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // A second name never replaces anything either; the first one then goes.
    if (::link(from, to) == 0) {
        // A first name that stays is a stale temporary file, which the next replace removes.
        ::unlink(from);
        return 0;
    }
    // A file system with neither (the page's files in memory, where one game alone runs, gives
    // EMLINK): the name is checked just before the rename.
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK) return -1;
    struct stat present {};
    if (::lstat(to, &present) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}
int FileSystemCalls::Unlink(const char* path) { return ::unlink(path); }
int FileSystemCalls::Close(int fd) { return ::close(fd); }
int FileSystemCalls::Lock(int fd, int operation) { return ::flock(fd, operation); }
int FileSystemCalls::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileSystemCalls::Status(int fd, struct stat* info) { return ::fstat(fd, info); }

namespace {

FileSystemCalls* installedCalls = nullptr;

FileSystemCalls& Sys() {
    static FileSystemCalls systemCalls;
    return installedCalls != nullptr ? *installedCalls : systemCalls;
}

constexpr std::size_t kPieceSize = 64 * 1024;

// Flags of every open of the file or its lock: never wait on a pipe, never take a terminal,
// never leave the descriptor to a program started later.
constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

game::TextFileReport Refusal(std::string problem) {
    return game::TextFileReport{game::TextFileReport::Status::Refused, std::move(problem)};
}

// Who may change a file, for the message of a save that may not: its owner, its group and its
// permissions, as `ls -l` shows them.
std::string OwnershipText(const struct stat& info) {
    const passwd* user = ::getpwuid(info.st_uid);
    const group* grp = ::getgrgid(info.st_gid);
    std::string permissions = "rwxrwxrwx";
    for (std::size_t i = 0; i < permissions.size(); ++i) {
        if ((info.st_mode & (0400u >> i)) == 0) permissions[i] = '-';
    }
    return "it belongs to " + (user != nullptr ? std::string(user->pw_name) : std::to_string(info.st_uid)) +
           ", group " + (grp != nullptr ? std::string(grp->gr_name) : std::to_string(info.st_gid)) +
           ", with permissions " + permissions;
}

ReplaceReport Failure(std::string problem) { return ReplaceReport{ReplaceReport::Status::Failed, std::move(problem)}; }

// Done for an empty problem, a failure for any other.
ReplaceReport Outcome(std::string problem) { return problem.empty() ? ReplaceReport{} : Failure(std::move(problem)); }

bool LinkInPlace(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The error number of the step that last failed to write, which a report hands on so that a
// caller can put it in words of its own (a full disk, a quota).
thread_local int lastWriteError = 0;

std::string CannotBeWritten(int error) {
    lastWriteError = error;
    return "cannot be written (" + ErrorText(error) + ")";
}

std::string DirectoryOf(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    return directory.empty() ? std::string(".") : directory;
}

// Closes a descriptor however the function that opened it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) Sys().Close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and gives the result, for the one close whose failure matters.
    int Close() { return Sys().Close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// Moves exactly `size` bytes at offset `at` by a read or write call, as many calls as it takes.
// A call that moves nothing (the file ended) fails with EIO.
template <typename Buffer, typename Call>
bool MoveAll(Buffer* data, std::size_t size, off_t at, Call call) {
    while (size > 0) {
        const ssize_t moved = call(data, size, at);
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) {
            if (moved == 0) errno = EIO;
            return false;
        }
        data += moved;
        size -= moved;
        at += static_cast<off_t>(moved);
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t at) {
    return MoveAll(data, size, at, [fd](const char* from, std::size_t count, off_t offset) {
        return Sys().WriteAt(fd, from, count, offset);
    });
}

// Reads exactly `size` bytes; a file that ends sooner is a failure (EIO).
bool ReadAll(int fd, char* out, std::size_t size, off_t at) {
    return MoveAll(out, size, at,
                   [fd](char* to, std::size_t count, off_t offset) { return Sys().ReadAt(fd, to, count, offset); });
}

// --- Links ---------------------------------------------------------------------------------

// The path that the links at `path` lead to, or why they are not followed. Only links that the
// player or the owner of the folder they stand in made are followed, as the system itself does
// in shared folders where anyone may add a name: anyone else's link could make the save write
// over a file of the player's that the link names.
struct ResolvedPath {
    std::string Target;
    std::string Problem;
};

ResolvedPath FollowTrustedLinks(const std::string& path) {
    constexpr int kMostLinks = 40;  // as many as the system follows in one path
    std::string current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            // A missing file, or what stands there is checked where it is opened.
            return {current, {}};
        }
        const std::string folder = DirectoryOf(current);
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0) {
            return {{}, "is a link in a folder that cannot be examined (" + ErrorText(errno) + ")"};
        }
        if (link.st_uid != ::geteuid() && link.st_uid != folderInfo.st_uid) {
            return {
                {},
                "is a link made by another user (user id " + std::to_string(link.st_uid) + "), which is not followed"};
        }
        std::error_code ec;
        const std::filesystem::path destination = std::filesystem::read_symlink(current, ec);
        if (ec) return {{}, "is a link that cannot be read (" + ec.message() + ")"};
        current =
            destination.is_absolute() ? destination.string() : (std::filesystem::path(folder) / destination).string();
    }
    return {{}, "is a chain of more links than are followed"};
}

// Why what stands at the name is no file to read or replace, or nothing when it is a regular
// file or nothing at all.
std::optional<std::string> TypeProblem(const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return "cannot be examined (" + ErrorText(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) return std::string("is a link, which changed while it was followed");
    if (const char* problem = game::NotARegularFile(info.st_mode)) return std::string(problem);
    return std::nullopt;
}

// --- The lock ------------------------------------------------------------------------------

// Takes the advisory lock that makes a replace one critical section among the processes
// sharing the file: a lock on the file itself, which every process that may read the file can
// take, whoever made the folder and whatever its umask. (A lock on a file of its own beside it
// could not be: a player who may write a shared file but not make files in its folder could
// not open another's lock file made under a strict umask, or make one where none is yet.) A
// replace by rename gives the name a new file while the old one is still locked, so once the
// lock is had it is checked to be on the file the name now holds, and taken again on that one
// if not. Returns Done with fd -1 when there is nothing to lock: no file yet, one that cannot
// be opened (reading it then says why), or a file system without locks, where the replace goes
// on without one, still safe from crashes.
ReplaceReport::Status TakeLock(const std::string& target, std::chrono::milliseconds patience, int& fd) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        fd = Sys().Open(target.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags, 0);
        if (fd < 0) return ReplaceReport::Status::Done;
        for (;;) {
            if (Sys().Lock(fd, LOCK_EX | LOCK_NB) == 0) break;
            const int error = errno;
            if (error == EINTR) continue;
            const bool busy = error == EWOULDBLOCK;
            if (!busy || std::chrono::steady_clock::now() >= giveUp) {
                Sys().Close(std::exchange(fd, -1));
                return busy ? ReplaceReport::Status::Busy : ReplaceReport::Status::Done;
            }
            // Short naps: another process's replace of a small file takes a few milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        struct stat held {};
        struct stat named {};
        if (Sys().Status(fd, &held) == 0 && ::lstat(target.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            return ReplaceReport::Status::Done;
        }
        // Another process replaced the file while this one waited: its lock is on a file that
        // no longer has the name.
        Sys().Close(std::exchange(fd, -1));
    }
}

void ReleaseLock(int& fd) {
    if (fd >= 0) Sys().Close(std::exchange(fd, -1));  // closing releases the lock
}

// --- The journal ---------------------------------------------------------------------------

// A journal is the new contents placed after the old ones' end-of-text mark, at an offset
// `Begin` no smaller than their length, followed by a trailer that makes the journal count:
// eight bytes of kJournalTag, Begin, the contents' length and their checksum as 64-bit numbers
// from the lowest byte, and kJournalTag again. The trailer is the file's last bytes.
constexpr std::array<char, 8> kJournalTag = {'\0', 'J', 'o', 'u', 'r', 'n', 'a', 'l'};
constexpr std::size_t kTrailerSize = 40;

struct Journal {
    std::uint64_t Begin = 0;
    std::uint64_t Length = 0;
};

// FNV-1a over 64 bits: enough to tell a journal that was cut or reordered by a crash from a
// whole one.
class Checksum {
public:
    void Add(std::string_view bytes) {
        for (const char ch : bytes) {
            value_ = (value_ ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
        }
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void PutNumber(char* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t GetNumber(const char* in) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

// The journal at the end of a file of `size` bytes, when there is a whole one. A read error
// sets `error`.
std::optional<Journal> FindJournal(int fd, std::uint64_t size, int& error) {
    error = 0;
    if (size <= kTrailerSize) return std::nullopt;
    std::array<char, kTrailerSize> trailer;
    if (!ReadAll(fd, trailer.data(), trailer.size(), static_cast<off_t>(size - kTrailerSize))) {
        error = errno;
        return std::nullopt;
    }
    if (!std::equal(kJournalTag.begin(), kJournalTag.end(), trailer.begin()) ||
        !std::equal(kJournalTag.begin(), kJournalTag.end(), trailer.begin() + 32)) {
        return std::nullopt;
    }
    const Journal journal{GetNumber(trailer.data() + 8), GetNumber(trailer.data() + 16)};
    const std::uint64_t room = size - kTrailerSize;
    if (journal.Begin == 0 || journal.Length > room || journal.Begin != room - journal.Length ||
        journal.Length > journal.Begin) {
        return std::nullopt;
    }
    Checksum sum;
    std::array<char, kPieceSize> piece;
    for (std::uint64_t at = 0; at < journal.Length;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), journal.Length - at));
        if (!ReadAll(fd, piece.data(), count, static_cast<off_t>(journal.Begin + at))) {
            error = errno;
            return std::nullopt;
        }
        sum.Add(std::string_view(piece.data(), count));
        at += count;
    }
    if (sum.Value() != GetNumber(trailer.data() + 24)) return std::nullopt;
    return journal;
}

// Copies a whole journal over the start of the file and cuts the file to its length. Returns 0
// or the errno value of the step that failed; until the cut the journal stays whole, so a
// failure or a crash anywhere here leaves a file that reads as the journal's contents.
int CompleteJournal(int fd, const Journal& journal) {
    std::array<char, kPieceSize> piece;
    for (std::uint64_t at = 0; at < journal.Length;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), journal.Length - at));
        if (!ReadAll(fd, piece.data(), count, static_cast<off_t>(journal.Begin + at)) ||
            !WriteAll(fd, piece.data(), count, static_cast<off_t>(at))) {
            return errno;
        }
        at += count;
    }
    if (Sys().Sync(fd) != 0 || Sys().Truncate(fd, static_cast<off_t>(journal.Length)) != 0 || Sys().Sync(fd) != 0) {
        return errno;
    }
    return 0;
}

// Completes the rewrite that a journal at the end of the file stands for, where the file may be
// written. Only with the lock held, or where there is no lock to take.
void CompletePendingJournal(const std::string& target) {
    const Descriptor fd(Sys().Open(target.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags, 0));
    if (fd.Get() < 0) return;  // readers take the journal until someone who may write comes
    struct stat info {};
    if (Sys().Status(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return;
    int error = 0;
    if (const std::optional<Journal> journal = FindJournal(fd.Get(), static_cast<std::uint64_t>(info.st_size), error)) {
        CompleteJournal(fd.Get(), *journal);
    }
}

// Why a file is rewritten in place rather than replaced by a new one, as words that follow "and".
constexpr const char* kNoNewFile = "no new file can be made beside it";
constexpr const char* kOnlyOwnerReplaces = "its folder lets only the file's owner replace it";
constexpr const char* kNoNewName = "its folder does not let a new file take its name";

// Writes the bytes to the file through a journal and then in place. Returns an empty text, or
// the problem when the file still reads as its old contents.
std::string RewriteThroughJournal(const std::string& target, ByteSource& bytes, std::string_view endOfText,
                                  std::string_view whyInPlace) {
    const Descriptor fd(Sys().Open(target.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags, 0));
    if (fd.Get() < 0) return CannotBeWritten(errno);
    struct stat info {};
    if (Sys().Status(fd.Get(), &info) != 0) return CannotBeWritten(errno);
    if (const char* problem = game::NotARegularFile(info.st_mode)) return problem;
    if (info.st_nlink != 1) {
        // Writing in place would change the file under its other names too, and a name that
        // someone else added may be how a private file was meant to be overwritten.
        return "has other names (hard links) and " + std::string(whyInPlace) + ", so it is not rewritten in place";
    }
    // A journal that is still whole must be completed first: the new one goes after it, and
    // while the new one is incomplete the file must read as the old journal's contents.
    int error = 0;
    if (const std::optional<Journal> pending = FindJournal(fd.Get(), static_cast<std::uint64_t>(info.st_size), error)) {
        error = CompleteJournal(fd.Get(), *pending);
        if (error == 0 && Sys().Status(fd.Get(), &info) != 0) error = errno;
    }
    if (error != 0) return CannotBeWritten(error);
    const auto oldSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t length = bytes.Size();
    // The journal opens with the mark and the tag, which tell readers where the file's own
    // contents end when a crash left a journal that never became whole.
    const std::string opening = std::string(endOfText) + std::string(kJournalTag.begin(), kJournalTag.end());
    const Journal journal{std::max<std::uint64_t>(oldSize + opening.size(), length), length};
    const auto undo = [&](int failure) {
        // Whatever was written lies after the mark, where no reader looks; cutting it off again
        // gives the space back.
        if (Sys().Truncate(fd.Get(), static_cast<off_t>(oldSize)) == 0) Sys().Sync(fd.Get());
        return CannotBeWritten(failure);
    };

    // The mark reaches the disk first, so that whatever of the journal a crash keeps lies behind
    // it, never in the text that readers take.
    if (!WriteAll(fd.Get(), opening.data(), opening.size(), static_cast<off_t>(oldSize)) || Sys().Sync(fd.Get()) != 0) {
        return undo(errno);
    }
    // The room between the mark and the journal is written too, so that copying the journal
    // over the start needs no new space on the disk.
    std::array<char, kPieceSize> piece{};
    for (std::uint64_t at = oldSize + opening.size(); at < journal.Begin;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), journal.Begin - at));
        if (!WriteAll(fd.Get(), piece.data(), count, static_cast<off_t>(at))) return undo(errno);
        at += count;
    }
    Checksum sum;
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t made =
            bytes.Next(piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - at)));
        if (made == 0) return undo(EIO);  // the source ended before its own size: never
        sum.Add(std::string_view(piece.data(), made));
        if (!WriteAll(fd.Get(), piece.data(), made, static_cast<off_t>(journal.Begin + at))) return undo(errno);
        at += made;
    }
    std::array<char, kTrailerSize> trailer;
    std::copy(kJournalTag.begin(), kJournalTag.end(), trailer.begin());
    PutNumber(trailer.data() + 8, journal.Begin);
    PutNumber(trailer.data() + 16, journal.Length);
    PutNumber(trailer.data() + 24, sum.Value());
    std::copy(kJournalTag.begin(), kJournalTag.end(), trailer.begin() + 32);
    if (!WriteAll(fd.Get(), trailer.data(), trailer.size(), static_cast<off_t>(journal.Begin + length)) ||
        Sys().Sync(fd.Get()) != 0) {
        return undo(errno);
    }
    // The journal is whole and on disk: from here on the file reads as the new contents. A
    // failure in the copy leaves it to the next read or replace to complete.
    CompleteJournal(fd.Get(), journal);
    return {};
}

// --- Replacing by rename -------------------------------------------------------------------

// The temporary files of replaces are named after the file, a marker and six characters that
// make each name unique.
constexpr const char* kTempMarker = ".tmp.";
constexpr std::size_t kTempUniqueChars = 6;

// Removes what earlier replaces that were killed left behind. Only called with the lock held,
// when no other process is in the middle of a replace, so every such file is stale.
void RemoveStaleTempFiles(const std::string& target) {
    const std::string prefix = std::filesystem::path(target).filename().string() + kTempMarker;
    const std::string directory = DirectoryOf(target);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + kTempUniqueChars && name.compare(0, prefix.size(), prefix) == 0) {
            Sys().Unlink((std::filesystem::path(directory) / name).c_str());
        }
    }
    ::closedir(dir);
    // The fixed name that saves of earlier versions used.
    Sys().Unlink((target + ".tmp").c_str());
}

// The mode of a new file: what the umask allows of read and write for everyone.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// How a replace by rename ended: Done, the problem of the step that failed, and whether that
// step was one that the rewrite in place can do without.
struct RenameResult {
    std::string Problem;
    // The temporary file could not be made (no room in the folder, no descriptor, no inode).
    bool NoTempFile = false;
    // The folder would not let the new file take the name (EPERM, EACCES at the rename).
    bool NotReplaceable = false;
    // Only a new file was to be made, and another process made one first.
    bool Raced = false;
};

// Writes the bytes to a file of a name of its own beside target and renames it over target once
// it is on disk; where `existing` is nothing, only a name where nothing stands is taken. Returns
// an empty problem or what failed; the old file is then intact. `existing` is the old file's
// status, or nothing for a new file.
RenameResult ReplaceByRename(const std::string& target, ByteSource& bytes, const std::optional<struct stat>& existing,
                             const ReplaceOptions& options) {
    RenameResult result;
    std::string temp = target + kTempMarker + std::string(kTempUniqueChars, 'X');
    const int tempFd = Sys().MakeTemp(temp.data());
    if (tempFd < 0) {
        result.NoTempFile = true;
        result.Problem = CannotBeWritten(errno);
        return result;
    }
    Descriptor fd(tempFd);
    const auto fail = [&](int error) {
        fd.Close();
        Sys().Unlink(temp.c_str());
        result.Problem = CannotBeWritten(error);
        return result;
    };
    if (existing && S_ISREG(existing->st_mode)) {
        // The owner and group are kept where the process may keep them; the mode always.
        if (Sys().ChangeOwner(fd.Get(), existing->st_uid, existing->st_gid) != 0) {
            Sys().ChangeOwner(fd.Get(), static_cast<uid_t>(-1), existing->st_gid);
        }
        if (Sys().ChangeMode(fd.Get(), existing->st_mode & 07777) != 0) return fail(errno);
    } else if (Sys().ChangeMode(fd.Get(), NewFileMode()) != 0) {
        return fail(errno);
    }
    std::array<char, kPieceSize> piece;
    const std::uint64_t size = bytes.Size();
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t made =
            bytes.Next(piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at)));
        if (made == 0) return fail(EIO);  // the source ended before its own size: never
        if (!WriteAll(fd.Get(), piece.data(), made, static_cast<off_t>(at))) return fail(errno);
        at += made;
    }
    if (options.ModificationTime) {
        // A time that cannot be set leaves the copy looking newer, which only makes it count as
        // the player's own.
        const struct timespec times[2] = {*options.ModificationTime, *options.ModificationTime};
        ::futimens(fd.Get(), times);
    }
    if (Sys().Sync(fd.Get()) != 0) return fail(errno);
    if (fd.Close() != 0) {
        const int error = errno;
        Sys().Unlink(temp.c_str());
        result.Problem = CannotBeWritten(error);
        return result;
    }
    const int renamed =
        existing ? Sys().Rename(temp.c_str(), target.c_str()) : Sys().RenameNoReplace(temp.c_str(), target.c_str());
    if (renamed != 0) {
        const int error = errno;
        Sys().Unlink(temp.c_str());
        // A new file's name taken meanwhile, or its temporary file removed by a replace of the
        // file that another process made meanwhile: either way there is a file now to begin on.
        result.Raced = !existing && (error == EEXIST || error == ENOENT);
        result.NotReplaceable = existing && (error == EPERM || error == EACCES);
        result.Problem = CannotBeWritten(error);
        return result;
    }
    // The rename itself reaches the disk with the folder; a failure here leaves a whole file
    // either way, so it is not reported.
    const Descriptor folder(Sys().Open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.Get() >= 0) Sys().Sync(folder.Get());
    return result;
}

// Whether the folder lets this process put a new file in the place of `existing`: a sticky
// folder (as /tmp) lets only the file's owner, the folder's owner and the superuser remove or
// replace a name in it.
bool FolderLetsReplace(const std::string& target, const struct stat& existing) {
    struct stat folder {};
    if (::stat(DirectoryOf(target).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = ::geteuid();
    return me == 0 || existing.st_uid == me || folder.st_uid == me;
}

// --- Reading -------------------------------------------------------------------------------

// What tells one state of the file from another: a replace changes the size or the change
// time at every step.
bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the contents as of now: a whole journal's when there is one, the file's otherwise. A
// replace that another process makes meanwhile without the lock makes the read begin again.
game::TextFileReport ReadContents(const std::string& target, std::string_view endOfText, ContentSink& sink) {
    // Without a whole journal, the contents end where an unfinished one opens: what a crash left
    // of it is no part of the file, even for a reader that looks past the mark.
    const std::string opening = endOfText.empty()
                                    ? std::string()
                                    : std::string(endOfText) + std::string(kJournalTag.begin(), kJournalTag.end());
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        const Descriptor fd(Sys().Open(target.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags, 0));
        if (fd.Get() < 0) {
            if (errno == ENOENT) return game::TextFileReport{game::TextFileReport::Status::Missing, {}};
            if (errno == ELOOP) return Refusal("is a link, which changed while it was followed");
            return Refusal("cannot be read (" + ErrorText(errno) + ")");
        }
        struct stat before {};
        if (Sys().Status(fd.Get(), &before) != 0) return Refusal("cannot be read (" + ErrorText(errno) + ")");
        if (const char* problem = game::NotARegularFile(before.st_mode)) return Refusal(problem);
        // A read that fails because another process cut the file meanwhile begins again; only a
        // failure on a file that stayed the same is a reason to refuse it.
        int error = 0;
        const std::optional<Journal> journal = FindJournal(fd.Get(), static_cast<std::uint64_t>(before.st_size), error);
        if (error == 0) {
            std::uint64_t at = journal ? journal->Begin : 0;
            const std::uint64_t end =
                journal ? journal->Begin + journal->Length : static_cast<std::uint64_t>(before.st_size);
            sink.Begin();
            // The last bytes of each piece are held back until the next one shows whether they
            // begin an unfinished journal's opening.
            const std::string_view cutAt = journal ? std::string_view() : std::string_view(opening);
            std::string held;
            bool wanted = true;
            // Left uninitialised: each read fills what is used.
            std::array<char, kPieceSize> piece;
            while (at < end && wanted) {
                const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - at));
                const ssize_t got = Sys().ReadAt(fd.Get(), piece.data(), count, static_cast<off_t>(at));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    error = got < 0 ? errno : EIO;
                    break;
                }
                at += static_cast<std::uint64_t>(got);
                const std::string_view bytes(piece.data(), got);
                if (cutAt.empty()) {
                    wanted = sink.Piece(bytes);
                    continue;
                }
                held.append(bytes);
                if (const std::size_t found = held.find(cutAt); found != std::string::npos) {
                    held.resize(found);
                    at = end;
                    break;
                }
                const std::size_t handOn = held.size() - std::min(held.size(), cutAt.size() - 1);
                wanted = sink.Piece(std::string_view(held).substr(0, handOn));
                held.erase(0, handOn);
            }
            if (wanted && error == 0 && !held.empty()) sink.Piece(held);
        }
        struct stat after {};
        if (Sys().Status(fd.Get(), &after) != 0) return Refusal("cannot be read (" + ErrorText(errno) + ")");
        if (SameState(before, after)) {
            if (error != 0) return Refusal("cannot be read (" + ErrorText(error) + ")");
            return {};
        }
        if (attempt == kAttempts) return Refusal("kept changing while it was read");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

template <typename Body>
game::TextFileReport NothingThrown(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Refusal("is too large to be read into memory");
    } catch (const std::exception& e) {
        return Refusal(std::string("cannot be read (") + e.what() + ")");
    }
}

}  // namespace

SafeReplace::SafeReplace(std::string path, ReplaceOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

SafeReplace::~SafeReplace() { ReleaseLock(lockFd_); }

ReplaceReport SafeReplace::Begin() {
    if (options_.FollowLinks) {
        ResolvedPath resolved = FollowTrustedLinks(path_);
        if (!resolved.Problem.empty()) return Failure(std::move(resolved.Problem));
        target_ = std::move(resolved.Target);
    } else {
        target_ = path_;
    }
    if (!LinkInPlace(target_) || options_.FollowLinks) {
        if (std::optional<std::string> problem = TypeProblem(target_)) return Failure(std::move(*problem));
    }
    // Another process may make the file between the lock's open, which found nothing, and the
    // look that tells a missing file from one that cannot be opened. Such a file is locked after
    // all: going on without its lock would replace it beside a save that holds it, and one of
    // the two would be lost. A file that exists but cannot be opened stays unlocked, as before.
    constexpr int kLooks = 4;
    missingAtBegin_ = false;
    for (int look = 0; look < kLooks; ++look) {
        if (TakeLock(target_, options_.LockPatience, lockFd_) == ReplaceReport::Status::Busy) {
            return ReplaceReport{ReplaceReport::Status::Busy, "is being replaced by another process"};
        }
        if (lockFd_ >= 0) break;
        struct stat info {};
        if (::lstat(target_.c_str(), &info) != 0 && errno == ENOENT) {
            missingAtBegin_ = true;
            break;
        }
    }
    return {};
}

game::TextFileReport SafeReplace::Read(ContentSink& sink) {
    return NothingThrown([&] {
        CompletePendingJournal(target_);
        return ReadContents(target_, options_.EndOfText, sink);
    });
}

bool SafeReplace::Holds(ByteSource& bytes) {
    const Descriptor fd(Sys().Open(target_.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags, 0));
    struct stat info {};
    if (fd.Get() < 0 || Sys().Status(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != bytes.Size()) {
        return false;
    }
    std::array<char, kPieceSize> fromFile;
    std::array<char, kPieceSize> fromSource;
    for (std::uint64_t at = 0; at < bytes.Size();) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(fromFile.size(), bytes.Size() - at));
        if (!ReadAll(fd.Get(), fromFile.data(), count, static_cast<off_t>(at)) ||
            bytes.Next(fromSource.data(), count) != count ||
            !std::equal(fromFile.begin(), fromFile.begin() + static_cast<std::ptrdiff_t>(count), fromSource.begin())) {
            return false;
        }
        at += count;
    }
    // The file must end where the bytes do: one that grew meanwhile is not the same.
    char extra = 0;
    return Sys().ReadAt(fd.Get(), &extra, 1, static_cast<off_t>(bytes.Size())) == 0;
}

ReplaceReport SafeReplace::Write(ByteSource& bytes) {
    lastWriteError = 0;
    ReplaceReport report = WriteBytes(bytes);
    if (report.Outcome == ReplaceReport::Status::Failed) report.Error = lastWriteError;
    return report;
}

ReplaceReport SafeReplace::WriteBytes(ByteSource& bytes) {
    std::optional<struct stat> existing;
    struct stat info {};
    if (::lstat(target_.c_str(), &info) == 0) {
        if (!options_.ReplaceExisting || missingAtBegin_) {
            return ReplaceReport{ReplaceReport::Status::Changed, "was made by another process meanwhile"};
        }
        if (!(S_ISLNK(info.st_mode) && !options_.FollowLinks)) {
            if (std::optional<std::string> problem = TypeProblem(target_)) return Failure(std::move(*problem));
            // Writing in place would fail on such a file; replacing it by a rename would not,
            // but its owner marked it read-only, or it is not this player's to change, so it is
            // left alone.
            if ((info.st_mode & 0222) == 0) return Failure("is read-only");
            if (::access(target_.c_str(), W_OK) != 0) {
                struct stat followed {};
                return Failure("may not be changed by you (" +
                               (::stat(target_.c_str(), &followed) == 0 ? OwnershipText(followed) : ErrorText(errno)) +
                               ")");
            }
        }
        existing = info;
    } else if (errno != ENOENT) {
        return Failure("cannot be examined (" + ErrorText(errno) + ")");
    }
    // Only a replace that holds the lock knows that no other one is under way: without it, a
    // temporary file beside the name may be another process's work in progress.
    if (lockFd_ >= 0) RemoveStaleTempFiles(target_);
    const bool inPlace = existing && S_ISREG(existing->st_mode) && !options_.EndOfText.empty();
    if (existing && !FolderLetsReplace(target_, *existing)) {
        // A new file beside it could be made, but it could never take the name.
        if (!inPlace) return Failure(std::string("cannot be replaced: ") + kOnlyOwnerReplaces);
        return Outcome(RewriteThroughJournal(target_, bytes, options_.EndOfText, kOnlyOwnerReplaces));
    }
    const RenameResult renamed = ReplaceByRename(target_, bytes, existing, options_);
    if (renamed.Raced) return ReplaceReport{ReplaceReport::Status::Changed, "was made by another process meanwhile"};
    if (renamed.Problem.empty() || !inPlace) return Outcome(renamed.Problem);
    if (renamed.NoTempFile) {
        // No file can be made beside it, but the file itself may be written.
        return Outcome(RewriteThroughJournal(target_, bytes, options_.EndOfText, kNoNewFile));
    }
    if (renamed.NotReplaceable && bytes.Restart()) {
        return Outcome(RewriteThroughJournal(target_, bytes, options_.EndOfText, kNoNewName));
    }
    return Outcome(renamed.Problem);
}

game::TextFileReport ReadReplacedFile(const std::string& path, const ReplaceOptions& options, ContentSink& sink) {
    return NothingThrown([&] {
        const ResolvedPath resolved = FollowTrustedLinks(path);
        if (!resolved.Problem.empty()) return Refusal(resolved.Problem);
        if (std::optional<std::string> problem = TypeProblem(resolved.Target)) return Refusal(std::move(*problem));
        int lockFd = -1;
        if (TakeLock(resolved.Target, options.LockPatience, lockFd) == ReplaceReport::Status::Done) {
            CompletePendingJournal(resolved.Target);
        }
        game::TextFileReport report = ReadContents(resolved.Target, options.EndOfText, sink);
        ReleaseLock(lockFd);
        return report;
    });
}

ReplaceReport ReplaceWhole(const std::string& path, const ReplaceOptions& options, ByteSource& bytes) {
    // Each attempt that finds a file made meanwhile begins on that one; a crowd of processes
    // making the same new file at once is settled long before this.
    constexpr int kAttempts = 16;
    ReplaceReport report;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SafeReplace replace(path, options);
        report = replace.Begin();
        if (!report.Done()) return report;
        if (attempt > 0 && !bytes.Restart()) return Failure(CannotBeWritten(EIO));
        report = replace.Write(bytes);
        if (!report.Changed() || !options.ReplaceExisting) return report;
    }
    return report;
}

PathLock::PathLock(const std::string& path, std::chrono::milliseconds patience) {
    // The lock is on what the path names, through any link to it.
    char* real = ::realpath(path.c_str(), nullptr);
    const std::string target = real != nullptr ? std::string(real) : path;
    std::free(real);
    TakeLock(target, patience, fd_);
}

PathLock::~PathLock() { ReleaseLock(fd_); }

void RemoveStaleReplaceFiles(const std::string& path) { RemoveStaleTempFiles(path); }

void SetFileSystemCalls(FileSystemCalls* calls) { installedCalls = calls; }

ReplaceOptions CtrlZTextOptions(std::chrono::milliseconds lockPatience) {
    ReplaceOptions options;
    options.EndOfText = std::string(1, '\x1a');
    options.LockPatience = lockPatience;
    return options;
}

}  // namespace velmor::scores
