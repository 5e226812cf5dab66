// The driver's loop: read a line, parse it, carry it out, stop when the program ends.
#include "tools/headless/driver.h"

#include <chrono>
#include <variant>

#include "common/key_codes.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/png_writer.h"
#include "tools/headless/driver_commands.h"

namespace velmor::tools {

namespace {

// Modifier keys held down through `down`, released through `up`; they shape what `key` types
// and are passed with every key and mouse event, as a real keyboard would.
void TrackModifier(platform::ShiftState& shift, std::uint16_t key, bool held) {
    // A key code other than these three leaves the state as it was, so the caller can pass every
    // key it handles without testing it first.
    if (key == keys::kKeyShift) {
        shift.Shift = held;
    } else if (key == keys::kKeyCtrl) {
        shift.Ctrl = held;
    } else if (key == keys::kKeyAlt) {
        shift.Alt = held;
    }
}

}  // namespace

// Commands run as soon as their line is read, so when a later line fails, the effects and output
// of the earlier ones stand. A line that does not parse returns kExitScriptError; an await that
// runs out of time or a picture that fails with platform::Error returns kExitFailure. Both name
// the line on `err`.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err, platform::HeadlessApplication& app,
              platform::Form& form, const std::function<std::string()>& stateJson) {
    auto ended = [&] {
        out << "ended" << std::endl;
        return kExitOk;
    };
    // The application may have ended before the script starts; then no line is read at all.
    if (app.Terminated()) {
        return ended();
    }

    // Declared outside the loop so that a modifier lasts across lines: after a `down` of Shift, a
    // click three lines later still carries Shift, until the matching `up`.
    platform::ShiftState shift;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before parsing, so lines that hold no command count too and the number in a
        // message matches the script, starting at 1.
        ++lineNumber;
        ParsedLine parsed = ParseCommandLine(line);
        if (std::holds_alternative<NothingToDo>(parsed)) {
            continue;
        }
        // This has to come before the std::get below, which would throw if the variant held an
        // error.
        if (const auto* error = std::get_if<ParseError>(&parsed)) {
            err << "velmor-headless: line " << lineNumber << ": " << error->Message << ": " << line << std::endl;
            return kExitScriptError;
        }
        const Command& command = std::get<Command>(parsed);
        switch (command.Kind) {
            case CommandKind::Key: app.Key(command.VirtualKey, shift); break;
            case CommandKind::Down:
                // The state changes before the event goes out, so a modifier's own press already
                // reports it as held, and its release reports it as let go.
                TrackModifier(shift, command.VirtualKey, true);
                app.KeyDown(command.VirtualKey, shift);
                break;
            case CommandKind::Up:
                TrackModifier(shift, command.VirtualKey, false);
                app.KeyUp(command.VirtualKey, shift);
                break;
            case CommandKind::Type: app.Type(command.Text); break;
            case CommandKind::Paste: app.Paste(command.Text); break;
            case CommandKind::Press: app.Press(command.X, command.Y, command.Button, shift); break;
            case CommandKind::Release: app.Release(command.X, command.Y, command.Button, shift); break;
            case CommandKind::Click: app.Click(command.X, command.Y, command.Button, shift); break;
            case CommandKind::Move: app.Move(command.X, command.Y); break;
            case CommandKind::Wait: app.Wait(command.Milliseconds); break;
            case CommandKind::Await:
                // The virtual clock stands still meanwhile: the answers arrive as the next events.
                if (!app.DeliverThreadPosts(std::chrono::milliseconds(command.Milliseconds))) {
                    err << "velmor-headless: line " << lineNumber << ": no answer came within " << command.Milliseconds
                        << " ms: " << line << std::endl;
                    return kExitFailure;
                }
                break;
            case CommandKind::Paint: app.Paint(); break;
            case CommandKind::Activate: app.Activate(); break;
            case CommandKind::Deactivate: app.Deactivate(); break;
            case CommandKind::DeactivateWindow: app.DeactivateWindow(); break;
            case CommandKind::Close: app.Close(); break;
            case CommandKind::State: out << stateJson() << std::endl; break;
            case CommandKind::Shot:
            case CommandKind::ShotWindow:
                // Only platform::Error becomes an exit code here; any other exception leaves
                // RunScript.
                try {
                    // shot: the client area alone, as the window always had it; shotwindow: the
                    // whole window, with the strip below the client area.
                    std::vector<platform::TColor> picture = form.ComposeScreen();
                    // The height must change together with the picture, since WritePng gets the
                    // pixels and their dimensions separately.
                    int height = platform::Canvas::kHeight;
                    if (command.Kind == CommandKind::ShotWindow) {
                        form.ComposeWindow(picture);
                        height = form.WindowHeight();
                    }
                    platform::WritePng(command.Text, picture, platform::Canvas::kWidth, height);
                } catch (const platform::Error& error) {
                    err << "velmor-headless: line " << lineNumber << ": " << error.what() << std::endl;
                    return kExitFailure;
                }
                break;
        }
        // Tested after each command, so a script whose last line ends the program still reports
        // it, and lines after that point are not read.
        if (app.Terminated()) {
            return ended();
        }
    }
    // The input ran out with the program still running: the exit code is the same, but "ended" is
    // not printed.
    return kExitOk;
}

}  // namespace velmor::tools
