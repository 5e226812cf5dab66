// Finding the file that holds a font family: fontconfig on the desktop, a fixed table in the browser.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace velmor::platform {

struct FontFile {
    std::string Path;
    int Index = 0;  // the face inside a collection file
};

// Looks up font files. Whatever the lookup loads (the desktop's font configuration) is loaded at
// the first lookup and let go with the finder, so that a program that ends its font library's
// use early (the asset generator, before it releases the font caches) leaves nothing behind.
class FontFileFinder {
public:
    FontFileFinder();
    ~FontFileFinder();
    FontFileFinder(const FontFileFinder&) = delete;
    FontFileFinder& operator=(const FontFileFinder&) = delete;

    // The file of `family` in the regular or bold weight, upright; nothing when no font of
    // exactly that family is there (a stand-in with other metrics would move every text of the
    // window). Raises Error when the fonts cannot be looked up at all.
    std::optional<FontFile> Find(const std::string& family, bool bold);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::platform
