// The fonts the page brings: where they lie and which family and weight each file holds.
#pragma once

#include <string_view>

namespace velmor::platform {

// The page unpacks its fonts here, beside the game directory.
inline constexpr std::string_view kWebFontDirectory = "/fonts";

struct WebFontFile {
    std::string_view Family;
    bool Bold;
    std::string_view File;
};

// The families the game's fonts stand in for (font_library.cpp), in both weights. The web build
// packs the files that fontconfig finds for these on the building machine, under these names.
inline constexpr WebFontFile kWebFontFiles[] = {
    {"Liberation Sans", false, "LiberationSans-Regular.ttf"},
    {"Liberation Sans", true, "LiberationSans-Bold.ttf"},
    {"Liberation Mono", false, "LiberationMono-Regular.ttf"},
    {"Liberation Mono", true, "LiberationMono-Bold.ttf"},
};

}  // namespace velmor::platform
