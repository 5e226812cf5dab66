// The command language of the headless driver: one command a line, parsed without running it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/form.h"

namespace velmor::tools {

enum class CommandKind {
    Key,               // key K: key-down, the character it types, key-up
    Down,              // down K
    Up,                // up K
    Type,              // type TEXT
    Paste,             // paste TEXT
    Press,             // press X Y B
    Release,           // release X Y B
    Click,             // click X Y B
    Move,              // move X Y
    Wait,              // wait MS
    Await,             // await [MS]: the answer of work done off the event thread (a hint)
    Paint,             // paint
    Activate,          // activate
    Deactivate,        // deactivate
    DeactivateWindow,  // deactivate window
    Close,             // close
    State,             // state
    Shot,              // shot FILE
    ShotWindow,        // shotwindow FILE
};

struct Command {
    CommandKind Kind = CommandKind::Paint;
    std::uint16_t VirtualKey = 0;  // key, down, up
    std::string Text;              // type, paste, shot
    int X = 0;                     // press, release, click, move
    int Y = 0;
    platform::MouseButton Button = platform::MouseButton::Left;
    std::uint64_t Milliseconds = 0;  // wait, await
};

// What one line of a script holds: a command, nothing (blank or "#" comment), or an error
// message saying what is wrong with it.
struct NothingToDo {};
struct ParseError {
    std::string Message;
};
using ParsedLine = std::variant<Command, NothingToDo, ParseError>;

ParsedLine ParseCommandLine(std::string_view line);

// How long, in real time, `await` waits for an answer when the line gives no time.
inline constexpr std::uint64_t kAwaitDefaultMs = 60'000;

// A key as the driver names it: a virtual-key code in decimal (two digits or more, "08" for
// code 8), a key name (Enter, Esc, Space, PgUp, ...; any case), or a single letter or digit,
// which names that key. Nothing when the name is unknown or the code out of range.
std::optional<std::uint16_t> ParseKeyName(std::string_view name);

}  // namespace velmor::tools
