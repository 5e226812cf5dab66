// Finding the file that holds a font family: fontconfig on the desktop, a fixed table in the browser.
#pragma once

#include <optional>
#include <string>

namespace velmor::platform {

struct FontFile {
    std::string Path;
    int Index = 0;  // the face inside a collection file
};

// The file of `family` in the regular or bold weight, upright; nothing when no font of exactly
// that family is there (a stand-in with other metrics would move every text of the window).
// Raises Error when the fonts cannot be looked up at all.
std::optional<FontFile> FindFontFile(const std::string& family, bool bold);

}  // namespace velmor::platform
