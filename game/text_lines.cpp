// Line splitting with CR LF, LF or CR line ends and the Ctrl-Z end of text, and the safe reading
// of a text file piece by piece.
#include "game/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace velmor::game {

namespace {

constexpr char kCtrlZ = 26;

std::string ErrorText(int error) { return std::strerror(error); }

TextFileReport Refusal(std::string problem) {
    return TextFileReport{TextFileReport::Status::Refused, std::move(problem)};
}

// Closes the descriptor however the reading ends.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { ::close(fd_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd_;
};

TextFileReport ReadOpenFile(int fd, std::size_t keep, const LineSink& sink) {
    // The type is checked again on the open file: the name may have been given to a pipe in
    // the meantime, and opening without blocking kept that from stopping the game.
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Refusal("cannot be read (" + ErrorText(errno) + ")");
    if (const char* problem = NotARegularFile(info.st_mode)) return Refusal(problem);

    TextLineSplitter splitter(keep, sink);
    // Left uninitialised: read() fills what is used, and clearing 64 KB for every file read
    // would cost more than reading a small file.
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return Refusal("cannot be read (" + ErrorText(errno) + ")");
        }
        if (got == 0) break;
        if (!splitter.Feed(std::string_view(buffer.data(), got))) {
            return TextFileReport{};
        }
    }
    splitter.Finish();
    return TextFileReport{};
}

}  // namespace

const char* NotARegularFile(unsigned int mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISLNK(mode)) return "is a link";
    return "is not a regular file";
}

TextLineSplitter::TextLineSplitter(std::size_t keep, LineSink sink) : keep_(keep), sink_(std::move(sink)) {}

bool TextLineSplitter::Emit() {
    const bool more = sink_(current_, length_);
    current_.clear();
    length_ = 0;
    pending_ = false;
    if (!more) done_ = true;
    return more;
}

bool TextLineSplitter::Feed(std::string_view piece) {
    // The mark may arrive split over pieces; its bytes are held back until it is known whether
    // they are one, and handed on as the first line's start when they are not.
    std::size_t i = 0;
    while (markSeen_ != kNoMark && i < piece.size()) {
        if (piece[i] == kByteOrderMark[markSeen_]) {
            ++i;
            if (++markSeen_ == kByteOrderMark.size()) markSeen_ = kNoMark;
        } else {
            const std::size_t held = std::exchange(markSeen_, kNoMark);
            if (!FeedText(kByteOrderMark.substr(0, held))) return false;
        }
    }
    return FeedText(piece.substr(i));
}

bool TextLineSplitter::FeedText(std::string_view piece) {
    std::size_t i = 0;
    while (!done_ && i < piece.size()) {
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (piece[i] == '\n') {
                ++i;
                continue;
            }
        }
        // The characters up to the next line end or end of text belong to the current line.
        std::size_t end = i;
        while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n' && piece[end] != kCtrlZ) ++end;
        if (end > i) {
            const std::size_t room = keep_ > current_.size() ? keep_ - current_.size() : 0;
            current_.append(piece.substr(i, std::min(room, end - i)));
            const std::size_t added = end - i;
            length_ = length_ > std::numeric_limits<std::size_t>::max() - added
                          ? std::numeric_limits<std::size_t>::max()
                          : length_ + added;
            pending_ = true;
        }
        if (end == piece.size()) break;
        if (piece[end] == kCtrlZ) {
            Finish();
            done_ = true;
            break;
        }
        // A carriage return or a line feed ends the line; a line feed right after a carriage
        // return belongs to the same line end.
        Emit();
        skipLineFeed_ = piece[end] == '\r';
        i = end + 1;
    }
    return !done_;
}

void TextLineSplitter::Finish() {
    // A text of one or two bytes of a mark that never completed holds them as its line.
    if (markSeen_ != kNoMark) {
        const std::size_t held = std::exchange(markSeen_, kNoMark);
        FeedText(kByteOrderMark.substr(0, held));
    }
    if (!done_ && pending_) Emit();
}

TextFileReport ReadTextFile(const std::string& path, std::size_t keep, const LineSink& sink) {
    try {
        // The type is looked at before opening, so that opening a device has no effect on it.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return TextFileReport{TextFileReport::Status::Missing, {}};
            return Refusal("cannot be read (" + ErrorText(errno) + ")");
        }
        if (const char* problem = NotARegularFile(info.st_mode)) return Refusal(problem);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) return TextFileReport{TextFileReport::Status::Missing, {}};
            return Refusal("cannot be read (" + ErrorText(errno) + ")");
        }
        FileCloser closer(fd);
        return ReadOpenFile(fd, keep, sink);
    } catch (const std::bad_alloc&) {
        return Refusal("is too large to be read into memory");
    } catch (const std::exception& e) {
        return Refusal(std::string("cannot be read (") + e.what() + ")");
    }
}

std::vector<std::string> SplitTextLines(std::string_view contents) {
    std::vector<std::string> lines;
    TextLineSplitter splitter(std::numeric_limits<std::size_t>::max(), [&lines](std::string_view line, std::size_t) {
        lines.emplace_back(line);
        return true;
    });
    splitter.Feed(contents);
    splitter.Finish();
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    std::vector<std::string> lines;
    const TextFileReport report =
        ReadTextFile(path, std::numeric_limits<std::size_t>::max(), [&lines](std::string_view line, std::size_t) {
            lines.emplace_back(line);
            return true;
        });
    if (report.Refused()) lines.clear();
    return lines;
}

}  // namespace velmor::game
