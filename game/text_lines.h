// Reads the game's text files: lines end at CR LF, LF or CR, Ctrl-Z ends the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::game {

// The UTF-8 byte-order mark that some editors put before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Receives one line: its first characters (as many as the reader keeps) and its full length.
// Returning false stops the reading.
using LineSink = std::function<bool(std::string_view line, std::size_t fullLength)>;

// Splits text into lines as it arrives in pieces. A line ends at a carriage return followed by a
// line feed, at a line feed alone or at a carriage return alone, so that a file saved by any
// editor reads the same; the pair counts as one line end even when its halves come in different
// pieces. A UTF-8 byte-order mark at the very start is skipped. A Ctrl-Z byte (26) ends the
// text. Characters after the last line end form one more line. Only the first `keep` characters
// of a line are held, so a line of any length costs no more memory than that.
class TextLineSplitter {
public:
    TextLineSplitter(std::size_t keep, LineSink sink);

    // Takes the next piece of the text. Returns false once the text has ended (Ctrl-Z) or the
    // sink has asked to stop; further pieces are then ignored.
    bool Feed(std::string_view piece);
    // The end of the text: hands over the last line when characters follow the last line end.
    void Finish();

private:
    bool Emit();
    // Takes text that follows the byte-order mark, or the start of a text that has none.
    bool FeedText(std::string_view text);

    std::size_t keep_;
    LineSink sink_;
    std::string current_;
    std::size_t length_ = 0;
    bool pending_ = false;  // characters seen since the last line end
    bool skipLineFeed_ = false;
    // How many bytes of a byte-order mark the text has begun with; kNoMark once it cannot be one.
    static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);
    std::size_t markSeen_ = 0;
    bool done_ = false;
};

// Why a file of this type (the st_mode of its status) is no text file to read, as words that
// follow its name ("is a folder, not a file"), or nullptr for a regular file.
const char* NotARegularFile(unsigned int mode);

// What became of an attempt to read a text file.
struct TextFileReport {
    enum class Status {
        Read,     // the file was read to its end (or to where the reader stopped it)
        Missing,  // there is no file of that name, which reads as a file without lines
        Refused,  // the file is there but could not be read; Problem says why
    };
    Status Outcome = Status::Read;
    // Why the file was refused, as words that follow its name: "is a folder, not a file".
    std::string Problem;

    bool Refused() const { return Outcome == Status::Refused; }
};

// Reads a text file line by line, in pieces, so that the memory it takes does not grow with the
// file: each line reaches `sink` cut to its first `keep` characters. Only regular files are
// read: a folder, a named pipe or a device is refused at once and never waited on. Nothing is
// thrown; every failure, running out of memory included, comes back as a refusal.
TextFileReport ReadTextFile(const std::string& path, std::size_t keep, const LineSink& sink);

// Splits file contents into whole lines, by the rules of TextLineSplitter.
std::vector<std::string> SplitTextLines(std::string_view contents);

// Reads a whole text file into whole lines. A file that is missing or cannot be read gives no
// lines. For tools and tests; the game reads through ReadTextFile.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace velmor::game
