// Line splitting with carriage-return line ends and the Ctrl-Z end of text.
#include "game/text_lines.h"

#include <fstream>
#include <iterator>

namespace velmor::game {

std::vector<std::string> SplitTextLines(const std::string& contents) {
    constexpr char kCtrlZ = 26;
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;  // characters seen since the last line end
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char ch = contents[i];
        if (ch == kCtrlZ) {
            break;
        }
        if (ch == '\r') {
            lines.push_back(std::move(current));
            current.clear();
            pending = false;
            if (i + 1 < contents.size() && contents[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        current.push_back(ch);
        pending = true;
    }
    if (pending) {
        lines.push_back(std::move(current));
    }
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SplitTextLines(contents);
}

}  // namespace velmor::game
