// velmor-assetgen: writes the game's pictures and music into a folder, from the level file.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/asset_set.h"
#include "tools/assetgen/desktop_icons.h"

namespace {

// Reads the command line, then generates the game files, the desktop icons or both. Exceptions
// from either job end in one message on the error stream. The exit status is 0 for success, 1 when
// the work failed and 2 for wrong usage.
int Usage() {
    std::cerr << "usage: velmor-assetgen --levels LEVEL_FILE --out FOLDER [--png PREVIEW_FOLDER]\n"
                 "       velmor-assetgen --icons ICON_FOLDER\n"
                 "Writes ab00.bmp..ab41.bmp, the molecule pictures for01..for25 and for40..for43\n"
                 "(drawn from the molecules of LEVEL_FILE), button.bmp, dazodar.bmp, finish.bmp,\n"
                 "velmor_icon.bmp and dazodar.wav into FOLDER; with --png also a PNG copy of every\n"
                 "picture into PREVIEW_FOLDER. With --icons, the desktop icons as\n"
                 "ICON_FOLDER/hicolor/<N>x<N>/apps/velmor.png, N from 16 to 256.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    velmor::tools::AssetOptions options;
    std::filesystem::path iconDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so an argument in last place is misuse. This test also keeps
        // the argv[++i] below inside the array. A repeated option keeps its last value.
        if (i + 1 >= argc) {
            return Usage();
        }
        if (arg == "--levels") {
            options.LevelFile = argv[++i];
        } else if (arg == "--out") {
            options.OutDir = argv[++i];
        } else if (arg == "--png") {
            options.PreviewDir = argv[++i];
        } else if (arg == "--icons") {
            iconDir = argv[++i];
        } else {
            return Usage();
        }
    }
    const bool gameFiles = !options.LevelFile.empty() || !options.OutDir.empty();
    // Refuses --levels or --out without the other, a call that asks for nothing, and --png without
    // game files. --icons may stand alone or join the other options.
    if ((gameFiles && (options.LevelFile.empty() || options.OutDir.empty())) || (!gameFiles && iconDir.empty()) ||
        (!gameFiles && !options.PreviewDir.empty())) {
        return Usage();
    }
    int status = 0;
    try {
        if (gameFiles) {
            velmor::tools::GenerateAssets(options);
        }
        if (!iconDir.empty()) {
            velmor::tools::WriteDesktopIcons(iconDir);
        }
    } catch (const std::exception& error) {
        std::cerr << "velmor-assetgen: " << error.what() << "\n";
        status = 1;
    }
    // Reached after a failure too; by then the drawing objects made inside the try block have been
    // destroyed.
    velmor::tools::ReleaseFontCaches();
    return status;
}
