// Parsing the headless driver's commands: names, numbers and the rest-of-line texts.
#include "tools/headless/driver_commands.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

#include "common/key_codes.h"

namespace velmor::tools {

namespace {

// Turns one line of a script into a Command, nothing, or an error message, without running it.
// ParseCommandLine cuts off the line ending and the leading blanks, takes the first word as the
// command and looks it up in the tables, which group commands by the arguments they take, then in
// its own branches for move, wait and await. The arguments are split into words and go through
// ParseNumber, ParseButton or ParseKeyName, each of which returns an empty optional for text it
// does not accept; the caller turns that into the message.
std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        // std::tolower is defined only for EOF and the values of unsigned char, so a negative char
        // must be converted first.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return result;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The words are views into `text`, valid only as long as its characters are. A run of blanks
// separates like a single one and no word is empty, which ParseKeyName needs, since it reads the
// first character.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// Accepts the text only if all of it is one decimal number that fits the type: "12x" stops at the
// x, so ptr is not the end, and too large a value sets the error.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes no leading plus, so it is stepped over here.
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

struct NamedKey {
    std::string_view Name;
    std::uint16_t Code;
};

// The names must be in lower case, since ParseKeyName compares them with the lowered input. F1 to
// F24 are worked out there instead.
constexpr std::array kNamedKeys{
    NamedKey{"backspace", keys::kKeyBackspace},
    NamedKey{"tab", keys::kKeyTab},
    NamedKey{"enter", keys::kKeyEnter},
    NamedKey{"return", keys::kKeyEnter},
    NamedKey{"shift", keys::kKeyShift},
    NamedKey{"ctrl", keys::kKeyCtrl},
    NamedKey{"control", keys::kKeyCtrl},
    NamedKey{"alt", keys::kKeyAlt},
    NamedKey{"esc", keys::kKeyEsc},
    NamedKey{"escape", keys::kKeyEsc},
    NamedKey{"space", keys::kKeySpace},
    NamedKey{"pgup", keys::kKeyPgUp},
    NamedKey{"pageup", keys::kKeyPgUp},
    NamedKey{"pgdn", keys::kKeyPgDn},
    NamedKey{"pagedown", keys::kKeyPgDn},
    NamedKey{"end", keys::kKeyEnd},
    NamedKey{"home", keys::kKeyHome},
    NamedKey{"left", keys::kKeyLeft},
    NamedKey{"up", keys::kKeyUp},
    NamedKey{"right", keys::kKeyRight},
    NamedKey{"down", keys::kKeyDown},
    NamedKey{"insert", keys::kKeyInsert},
    NamedKey{"ins", keys::kKeyInsert},
    NamedKey{"delete", keys::kKeyDelete},
    NamedKey{"del", keys::kKeyDelete},
};

std::optional<platform::MouseButton> ParseButton(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "left") {
        return platform::MouseButton::Left;
    }
    if (lower == "middle") {
        return platform::MouseButton::Middle;
    }
    if (lower == "right") {
        return platform::MouseButton::Right;
    }
    return std::nullopt;
}

// The commands that take the rest of the line as their text.
constexpr std::array<std::pair<std::string_view, CommandKind>, 4> kTextCommands{{
    {"type", CommandKind::Type},
    {"paste", CommandKind::Paste},
    {"shot", CommandKind::Shot},
    {"shotwindow", CommandKind::ShotWindow},
}};

// The commands that take no argument at all.
constexpr std::array<std::pair<std::string_view, CommandKind>, 5> kBareCommands{{
    {"paint", CommandKind::Paint},
    {"activate", CommandKind::Activate},
    {"deactivate", CommandKind::Deactivate},
    {"close", CommandKind::Close},
    {"state", CommandKind::State},
}};

constexpr std::array<std::pair<std::string_view, CommandKind>, 3> kKeyCommands{{
    {"key", CommandKind::Key},
    {"down", CommandKind::Down},
    {"up", CommandKind::Up},
}};

constexpr std::array<std::pair<std::string_view, CommandKind>, 3> kMouseCommands{{
    {"press", CommandKind::Press},
    {"release", CommandKind::Release},
    {"click", CommandKind::Click},
}};

ParseError Usage(std::string_view word, std::string_view usage) {
    return ParseError{"wrong arguments for '" + std::string(word) + "', expected: " + std::string(usage)};
}

}  // namespace

std::optional<std::uint16_t> ParseKeyName(std::string_view name) {
    // A lone digit names the key with that digit, not a code: "8" gives 56, the character's own
    // number, while "08" has two characters and gives code 8 below. Letters give the number of
    // their capital, so "a" and "A" are both 65.
    if (name.size() == 1) {
        const auto ch = static_cast<unsigned char>(name.front());
        if (std::isalpha(ch)) {
            return static_cast<std::uint16_t>(std::toupper(ch));
        }
        if (std::isdigit(ch)) {
            return static_cast<std::uint16_t>(ch);
        }
        return std::nullopt;
    }
    if (std::isdigit(static_cast<unsigned char>(name.front()))) {
        std::optional<unsigned> code = ParseNumber<unsigned>(name);
        // Codes run from 1 to 254, so "00" and "255" are refused, and the narrowing to 16 bits
        // below loses nothing.
        if (!code || *code < 1 || *code > 254) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(*code);
    }
    const std::string lower = Lower(name);
    for (const NamedKey& key : kNamedKeys) {
        if (key.Name == lower) {
            return key.Code;
        }
    }
    // F1 to F24.
    if (lower.size() >= 2 && lower.front() == 'f') {
        std::optional<unsigned> number = ParseNumber<unsigned>(std::string_view(lower).substr(1));
        // The character after the f is checked too, because ParseNumber would take both "f05" and
        // "f+5" as 5. "f12" gives 12; "f25" is out of range.
        if (number && *number >= 1 && *number <= 24 && lower[1] != '0' && lower[1] != '+') {
            return keys::FunctionKey(static_cast<int>(*number));
        }
    }
    return std::nullopt;
}

ParsedLine ParseCommandLine(std::string_view line) {
    // Scripts written on other systems may end their lines with a carriage return.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) {
        ++start;
    }
    line.remove_prefix(start);
    // A "#" starts a comment only as the first character after the blanks; in "type a # b" it is
    // part of the text.
    if (line.empty() || line.front() == '#') {
        return NothingToDo{};
    }

    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && !IsBlank(line[wordEnd])) {
        ++wordEnd;
    }
    const std::string_view word = line.substr(0, wordEnd);
    // The text of type, paste and shot starts after the single blank that follows the word, so
    // that leading blanks of the text are kept.
    const std::string_view rest = wordEnd < line.size() ? line.substr(wordEnd + 1) : std::string_view();
    // For a word with nothing after it, wordEnd equals the line's length, which substr answers
    // with an empty view; one more would throw, hence the test for `rest` above.
    const std::vector<std::string_view> args = SplitWords(line.substr(wordEnd));

    Command command;
    for (const auto& [name, kind] : kTextCommands) {
        // Command words are compared as written, so "Type" is unknown, though key and button names
        // may be in any case.
        if (word == name) {
            command.Kind = kind;
            command.Text = std::string(rest);
            // An empty text is accepted for type and paste, but a shot needs a file name. Testing
            // args rather than rest also refuses a name made of blanks alone.
            if (kind == CommandKind::Shot && args.empty()) {
                return Usage(word, "shot FILE");
            }
            if (kind == CommandKind::ShotWindow && args.empty()) {
                return Usage(word, "shotwindow FILE");
            }
            return command;
        }
    }
    // "deactivate" alone is the program losing the focus to another program; "deactivate window"
    // is another window of the program taking it.
    if (word == "deactivate" && args.size() == 1 && args[0] == "window") {
        // This must come before the bare commands, whose entry for deactivate refuses any
        // argument; a word other than "window" falls through to that error.
        command.Kind = CommandKind::DeactivateWindow;
        return command;
    }
    for (const auto& [name, kind] : kBareCommands) {
        if (word == name) {
            if (!args.empty()) {
                return Usage(word, std::string(name) + " (no arguments)");
            }
            command.Kind = kind;
            return command;
        }
    }
    for (const auto& [name, kind] : kKeyCommands) {
        if (word == name) {
            if (args.size() != 1) {
                return Usage(word, std::string(name) + " KEY");
            }
            std::optional<std::uint16_t> key = ParseKeyName(args[0]);
            if (!key) {
                return ParseError{"unknown key '" + std::string(args[0]) + "'"};
            }
            command.Kind = kind;
            command.VirtualKey = *key;
            return command;
        }
    }
    for (const auto& [name, kind] : kMouseCommands) {
        if (word == name) {
            const std::string usage = std::string(name) + " X Y left|middle|right";
            if (args.size() != 3) {
                return Usage(word, usage);
            }
            std::optional<int> x = ParseNumber<int>(args[0]);
            std::optional<int> y = ParseNumber<int>(args[1]);
            std::optional<platform::MouseButton> button = ParseButton(args[2]);
            if (!x || !y || !button) {
                return Usage(word, usage);
            }
            command.Kind = kind;
            command.X = *x;
            command.Y = *y;
            command.Button = *button;
            return command;
        }
    }
    if (word == "move") {
        // Both stay empty when the count of words is wrong, so that and a bad number end in the
        // same message.
        std::optional<int> x;
        std::optional<int> y;
        if (args.size() == 2) {
            x = ParseNumber<int>(args[0]);
            y = ParseNumber<int>(args[1]);
        }
        if (!x || !y) {
            return Usage(word, "move X Y");
        }
        command.Kind = CommandKind::Move;
        command.X = *x;
        command.Y = *y;
        return command;
    }
    if (word == "wait") {
        // The type is unsigned, so std::from_chars refuses a minus sign and "wait -5" is an error.
        std::optional<std::uint64_t> ms;
        if (args.size() == 1) {
            ms = ParseNumber<std::uint64_t>(args[0]);
        }
        if (!ms) {
            return Usage(word, "wait MILLISECONDS");
        }
        command.Kind = CommandKind::Wait;
        command.Milliseconds = *ms;
        return command;
    }
    if (word == "await") {
        // Without an argument the default stays in place. It also does with two or more, so the
        // count has to be tested separately below.
        std::optional<std::uint64_t> ms = kAwaitDefaultMs;
        if (args.size() == 1) {
            ms = ParseNumber<std::uint64_t>(args[0]);
        }
        if (!ms || args.size() > 1) {
            return Usage(word, "await [MILLISECONDS]");
        }
        command.Kind = CommandKind::Await;
        command.Milliseconds = *ms;
        return command;
    }
    return ParseError{"unknown command '" + std::string(word) + "'"};
}

}  // namespace velmor::tools
