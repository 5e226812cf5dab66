// Reads and writes the game's text files: lines end at a carriage return, Ctrl-Z ends the file.
#pragma once

#include <string>
#include <vector>

namespace velmor::game {

// Splits file contents into lines. A line ends at a carriage return; a line feed right after it
// is skipped, a line feed anywhere else is an ordinary character. A Ctrl-Z byte (26) ends the
// text. Characters after the last carriage return form one more line.
std::vector<std::string> SplitTextLines(const std::string& contents);

// Reads a whole text file into lines. A file that is missing or cannot be read gives no lines,
// as the game's text files never raise errors.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace velmor::game
