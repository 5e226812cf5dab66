// Finding the music file and wording the error when it cannot be opened.
#include "platform/audio_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmor::platform {

std::string ResolveSoundPath(const std::string& fileName) {
    std::error_code error;
    if (fileName.find('\\') == std::string::npos || std::filesystem::exists(fileName, error)) {
        return fileName;
    }
    std::string converted = fileName;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return converted;
}

std::string SoundOpenErrorText(const std::string& fileName, const std::string& libraryMessage) {
    std::string text = "Cannot open the sound file \"" + fileName + "\"";
    if (!libraryMessage.empty()) {
        text += ": " + libraryMessage;
    }
    return text;
}

}  // namespace velmor::platform
