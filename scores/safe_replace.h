// Replacing a file's contents so that a crash, a full disk or another process never leaves it half written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/text_lines.h"

namespace velmor::scores {

// The bytes of a new file, handed out piece by piece, so that a long file never needs a second
// copy in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The number of bytes of the whole text.
    virtual std::uint64_t Size() const = 0;
    // Copies the next bytes, at most `room` of them, to `out`; 0 at the end.
    virtual std::size_t Next(char* out, std::size_t room) = 0;
    // Hands the bytes out again from the first; false when they cannot be, which only costs
    // the replace its second way of writing after the first failed half way.
    virtual bool Restart() { return false; }
};

// The bytes of a text held in memory whole (a small file's).
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}
    std::uint64_t Size() const override { return text_.size(); }
    std::size_t Next(char* out, std::size_t room) override {
        const std::size_t count = std::min(room, text_.size() - at_);
        text_.copy(out, count, at_);
        at_ += count;
        return count;
    }
    bool Restart() override {
        at_ = 0;
        return true;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

// Receives a file's contents piece by piece. Begin starts them afresh: a read that met another
// process's change begins again from the start.
class ContentSink {
public:
    virtual ~ContentSink() = default;
    virtual void Begin() = 0;
    // Returns false when nothing more is wanted.
    virtual bool Piece(std::string_view bytes) = 0;
};

struct ReplaceOptions {
    // The bytes at which the file's readers stop reading (its format's end-of-text mark). When
    // the folder cannot take a new file, the file is rewritten in place through a journal kept
    // after this mark, where readers that know nothing of the journal never look. Empty: no
    // rewrite in place.
    std::string EndOfText;
    // How long to wait for another process's replace to end before giving up for now.
    std::chrono::milliseconds LockPatience{200};
    // Whether a link at the name is followed (when the player or the folder's owner made it) so
    // that the file it leads to is replaced, or the name itself gets the new file in the link's
    // place: a copy of the game's own data replaces whatever stands at its name.
    bool FollowLinks = true;
    // Whether a file that stands at the name may be replaced at all; false: the new file is put
    // there only where no file is, and Write reports Changed when one appeared meanwhile.
    bool ReplaceExisting = true;
    // The time of last change the new file gets instead of the time it was written: a copy
    // keeps the time of what it copies, so that its age can still be told.
    std::optional<struct timespec> ModificationTime{};
};

// The options of a text file whose readers stop at a Ctrl-Z (byte 26), as the game's score and
// progress files do, so that a journal of a rewrite in place can follow the mark.
ReplaceOptions CtrlZTextOptions(std::chrono::milliseconds lockPatience);

// What a replace, or its start, came to.
struct ReplaceReport {
    enum class Status {
        Done,
        Busy,     // another process held the lock for longer than the patience; nothing changed
        Failed,   // nothing changed; Problem says why, as words that follow the file's name
        Changed,  // another process made the file while this one meant to make it; nothing
                  // changed, and a replace that begins again finds it
    };
    Status Outcome = Status::Done;
    std::string Problem;
    // For a write that failed at a system call, its error number (ENOSPC, EDQUOT, ...); else 0.
    int Error = 0;

    bool Done() const { return Outcome == Status::Done; }
    bool Busy() const { return Outcome == Status::Busy; }
    bool Changed() const { return Outcome == Status::Changed; }
};

// One replace of one file, from reading what it holds now to writing what follows from that,
// as a critical section among all processes that replace it: an advisory lock on the file
// itself is held from Begin to the end. Whoever may read the file can take it, whoever made the
// folder and whatever the umask, so the owner of a shared folder and a player who may only
// write the file exclude each other. A replace by rename gives the name a new file while the
// old one is still locked; the lock is taken again until it is on the file the name holds, so
// a waiting process never goes on holding the old one. A file that does not exist yet has
// nothing to lock: it is made only where no file stands, and Write reports Changed when another
// process made it first, so that the caller begins again and works on what that one wrote.
//
// - A link to the file is followed only when the player or the owner of the link's folder made
//   it; anything else at the name that is not a regular file is refused.
// - When the folder takes a new file, the new contents go to a file of a name of its own beside
//   the old one (NAME.tmp.XXXXXX, made with exclusive creation), are flushed to disk and renamed
//   over it. An existing file's mode is kept, and its owner and group where the process may keep
//   them; a new file gets the mode the umask allows.
// - When no file can be made beside it (the folder is not writable, no descriptor, inode or
//   space is left), or the folder lets no one but the file's owner replace it (a sticky folder
//   such as /tmp, the file another user's), a writable file with no other name is rewritten in
//   place through a journal:
//   the new contents, with their length and a checksum, are appended after the end-of-text mark
//   and flushed, then copied over the start of the file, which is then cut to their length.
//   Until the cut, a reader that goes through ReadReplacedFile takes the journal's contents,
//   and the next read or replace that may write the file completes the copy; a journal that
//   was not complete when the process stopped is ignored, and the contents end where it opens
//   (the mark and a tag), so that a reader which keeps what stands behind the mark drops it.
// So at every instant the file, as ReadReplacedFile reads it, holds its old contents or its new
// ones. A file marked read-only is never replaced. Nothing is thrown.
class SafeReplace {
public:
    SafeReplace(std::string path, ReplaceOptions options);
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    // Follows the links that may be followed and takes the lock. Anything but Done ends the
    // replace without a change.
    ReplaceReport Begin();
    // The contents as of now, a rewrite that an earlier process left unfinished completed first
    // where the file may be written. Only after a Begin that was Done.
    game::TextFileReport Read(ContentSink& sink);
    // Whether the file holds exactly these bytes, with no journal behind them.
    bool Holds(ByteSource& bytes);
    // Replaces the contents by these bytes. Only after a Begin that was Done.
    ReplaceReport Write(ByteSource& bytes);

private:
    ReplaceReport WriteBytes(ByteSource& bytes);

    std::string path_;
    ReplaceOptions options_;
    std::string target_;  // the path after the links that were followed
    int lockFd_ = -1;
    // No file stood at the name when the replace began: what it writes follows from no file, so
    // it may only make one.
    bool missingAtBegin_ = false;
};

// Reads a file that SafeReplace replaces, outside any replace (at startup): links as Begin
// follows them, the journal of a rewrite that was not finished taken for the file's contents,
// and that rewrite completed when the lock is free and the file may be written. A read that
// meets another process's replace begins again. A missing file is Missing, anything else that
// cannot be read is Refused with the reason.
game::TextFileReport ReadReplacedFile(const std::string& path, const ReplaceOptions& options, ContentSink& sink);

// Replaces the file at `path` by these bytes as one whole replace: Begin, then Write, begun
// again when another process made the file meanwhile. For files whose new contents do not depend
// on the old ones (a copy, a record of the program's own); a format that merges what is there
// goes through SafeReplace itself.
ReplaceReport ReplaceWhole(const std::string& path, const ReplaceOptions& options, ByteSource& bytes);

// An advisory lock on the file or folder at `path`, the one that SafeReplace takes on a file,
// held for as long as this lives. Anyone who may read the file or the folder can take it.
class PathLock {
public:
    PathLock(const std::string& path, std::chrono::milliseconds patience);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;
    // Whether the lock is held: false when another process held it longer than the patience,
    // or when there is nothing to lock or no lock on that file system.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Removes what replaces of `path` that were killed left beside it. Only for a caller that knows
// no replace of it is under way (one that holds a lock all its writers take).
void RemoveStaleReplaceFiles(const std::string& path);

// The system calls that change files or might fail while a replace runs, in one place, so
// that tests can put a fault, a full disk or the end of the process before any of them. The
// calls take and return what the system's calls of the same kind do, errno included.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    // mkostemp with O_CLOEXEC: exclusive creation of a file of a new name.
    virtual int MakeTemp(char* pattern);
    virtual ssize_t ReadAt(int fd, void* out, std::size_t size, off_t at);
    virtual ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t at);
    virtual int Sync(int fd);
    virtual int Truncate(int fd, off_t size);
    virtual int Rename(const char* from, const char* to);
    // Gives `from` the name `to` only where nothing stands at `to` (EEXIST otherwise), by the
    // system's rename without replace, or a second name and the first removed where the file
    // system has no such rename.
    virtual int RenameNoReplace(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int Close(int fd);
    virtual int Lock(int fd, int operation);
    virtual int ChangeMode(int fd, mode_t mode);
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
    virtual int Status(int fd, struct stat* info);
};

// Makes every replace and read go through these calls; nullptr restores the system's own.
// For tests only.
void SetFileSystemCalls(FileSystemCalls* calls);

}  // namespace velmor::scores
