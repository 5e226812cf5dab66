// Font files by family through fontconfig, the desktop's own font lookup.
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>

#include "platform/error.h"
#include "platform/font_files.h"

namespace velmor::platform {

// Turns a family and weight into a font file in two steps: Find lets fontconfig pick its best
// match, then accepts it only if one of the match's own family names equals the request, with Impl
// keeping the configuration between calls.
struct FontFileFinder::Impl {
    FcConfig* Config = nullptr;

    ~Impl() {
        if (Config) FcConfigDestroy(Config);
    }
};

FontFileFinder::FontFileFinder() : impl_(std::make_unique<Impl>()) {}

// Defaulted here rather than in the header because destroying impl_ needs the complete Impl.
FontFileFinder::~FontFileFinder() = default;

std::optional<FontFile> FontFileFinder::Find(const std::string& family, bool bold) {
    if (!impl_->Config) {
        impl_->Config = FcInitLoadConfigAndFonts();
        if (!impl_->Config) throw Error("the font configuration cannot be loaded");
    }
    FcConfig* config = impl_->Config;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch. The configuration's rules may add
    // alternative families to the pattern, which is one way the match can come back as another
    // font.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    // Fontconfig always answers with some font; only the family asked for will do.
    bool found = false;
    FcChar8* matchedFamily = nullptr;
    // A font can carry several family names, so each is compared, ignoring case.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0) {
            found = true;
            break;
        }
    }
    std::optional<FontFile> file;
    FcChar8* matchedFile = nullptr;
    if (found && FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch) {
        // The matched strings belong to match, so the path is copied before the pattern is
        // destroyed.
        file = FontFile{reinterpret_cast<const char*>(matchedFile), 0};
        if (FcPatternGetInteger(match, FC_INDEX, 0, &file->Index) != FcResultMatch) file->Index = 0;
    }
    FcPatternDestroy(match);
    return file;
}

}  // namespace velmor::platform
