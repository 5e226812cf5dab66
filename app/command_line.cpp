// Reading the game program's command line.
#include "app/command_line.h"

#include "platform/window_scale.h"

namespace velmor::app {

// Walks the arguments once, left to right, and throws at the first one it cannot accept, so
// nothing of a partly read line reaches the caller. --help does not end the reading: a bad
// argument after it still raises UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
        // Only a leading "--" allows the split, and it falls at the first '=': "--dir=a=b" gives
        // the option "--dir" and the value "a=b", while "-h=1" stays whole and ends as an unknown
        // argument.
        if (const std::size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        // Tests that a value is present, not that it has text, so "--dir=" yields an empty string
        // and does not take the next argument. Otherwise it advances the loop's own i, which keeps
        // the value from being read as an option; "--dir --classic" therefore names a folder
        // "--classic".
        auto takeValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        // A new option without a value must be listed here as well as in the chain below, or its
        // "=VALUE" would be dropped silently.
        const bool flag = option == "--help" || option == "-h" || option == "--version" || option == "--reset-data" ||
                          option == "--classic";
        if (flag && value) {
            throw UsageError(option + " takes no value");
        }
        if (option == "--help" || option == "-h") {
            line.Help = true;
        } else if (option == "--version") {
            line.Version = true;
        } else if (option == "--reset-data") {
            line.ResetData = true;
        } else if (option == "--classic") {
            line.Classic = true;
        } else if (option == "--dir") {
            const std::string dir = takeValue();
            if (dir.empty()) throw UsageError("--dir needs a folder");
            line.Dir = dir;
        } else if (option == "--scale") {
            const std::string text = takeValue();
            line.Scale = platform::ParseWindowScale(text);
            // The range is not checked here; an empty result from ParseWindowScale is the refusal.
            if (!line.Scale) throw UsageError("--scale takes a number from 0.5 to 8, not \"" + text + "\"");
        } else {
            // Quotes args[i] rather than option, which has lost any "=VALUE" by now.
            throw UsageError("unknown argument \"" + args[i] + "\"");
        }
    }
    return line;
}

// This text is written by hand and shares nothing with the parser, so a changed option or scale
// range has to be changed here too.
std::string UsageText() {
    return "usage: velmor [--dir DIR] [--scale F] [--classic] [--reset-data]\n"
           "\n"
           "Slide the atoms on the board until they form the molecule shown beside it.\n"
           "\n"
           "  --dir DIR    play in DIR; when it holds no level file it is made and filled\n"
           "               with the game's data first\n"
           "  --scale F    open the window F times the picture's size, F from 0.5 to 8,\n"
           "               for example 2 or 1.5 (default: $VELMOR_SCALE, or the largest\n"
           "               size that fits the screen); the window can be resized\n"
           "  --classic    play the game as it first was: no undo, level list, help,\n"
           "               strip of controls or saved progress\n"
           "  --reset-data put the installed data files back in the game folder (DIR with\n"
           "               --dir, else the per-user one) in place of your own, keeping the\n"
           "               high scores, and quit\n"
           "  --help       show this text\n"
           "  --version    show the version\n"
           "\n"
           "Without --dir the game plays in the current directory when it holds DAZODAR.TXT,\n"
           "and otherwise in $XDG_DATA_HOME/velmor (~/.local/share/velmor), where the high\n"
           "scores are kept.\n";
}

}  // namespace velmor::app
