// Font files in the browser: the page brings its own fonts, and a fixed table says which is which.
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "platform/font_files.h"
#include "platform/web/web_font_files.h"

namespace velmor::platform {

// The table is all there is to look up.
struct FontFileFinder::Impl {};

FontFileFinder::FontFileFinder() = default;

FontFileFinder::~FontFileFinder() = default;

std::optional<FontFile> FontFileFinder::Find(const std::string& family, bool bold) {
    for (const WebFontFile& font : kWebFontFiles) {
        if (font.Bold == bold && strcasecmp(std::string(font.Family).c_str(), family.c_str()) == 0) {
            const std::string path = std::string(kWebFontDirectory) + "/" + std::string(font.File);
            struct stat info {};
            if (stat(path.c_str(), &info) != 0) return std::nullopt;
            return FontFile{path, 0};
        }
    }
    return std::nullopt;
}

}  // namespace velmor::platform
