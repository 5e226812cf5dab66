// What both media players share about the music file: finding it and reporting a failed open.
#pragma once

#include <string>

namespace velmor::platform {

// The path to open for a player's FileName. Names built the way the game builds them, with a
// backslash before the file name, are tried with that backslash read as a directory separator
// when the name as it stands names no file.
std::string ResolveSoundPath(const std::string& fileName);

// The text of the error raised when the file cannot be opened: the file and the audio library's
// own message.
std::string SoundOpenErrorText(const std::string& fileName, const std::string& libraryMessage);

}  // namespace velmor::platform
