// Generates the 74 bitmaps, the icon and the music, with optional PNG previews.
#include "tools/assetgen/asset_set.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "game/asset_files.h"
#include "game/cell_sprites.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "game/level_file.h"
#include "game/text_lines.h"
#include "platform/bitmap.h"
#include "tools/assetgen/molecule_pictures.h"
#include "tools/assetgen/music.h"
#include "tools/assetgen/panel_art.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

// Writes one picture as a BMP into OutDir and, when PreviewDir is set, the same pixels as a PNG
// under the same stem: "a.bmp" is cut at its last dot and gives "a.png". It makes no folders
// itself, so GenerateAssets calls CreateFolder for both first.
void Save(const Canvas& canvas, const std::string& bmpName, const AssetOptions& options) {
    WriteBmp24(options.OutDir / bmpName, canvas.Image());
    if (!options.PreviewDir.empty()) {
        const std::string stem = bmpName.substr(0, bmpName.rfind('.'));
        canvas.WritePng((options.PreviewDir / (stem + ".png")).string());
    }
}

void CreateFolder(const std::filesystem::path& dir) {
    std::error_code error;
    // With the error_code overload a folder that already exists is no error, so a repeated run
    // passes; the is_directory test then confirms that the path really is a folder.
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot create the folder " + dir.string() + ": " + error.message());
    }
}

// A level's board as the game draws it, cell by cell from the sprites' drawing, for previews.
Canvas DrawBoardPreview(const std::filesystem::path& levelFile, int level) {
    game::GameState state;
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, game::ReadTextLines(levelFile.string()));
    // A board without rows or columns still gets a canvas one pixel wide or high instead of an
    // empty one.
    Canvas canvas(std::max(1, state.BoardWidth * game::kCellSize), std::max(1, state.BoardRows * game::kCellSize),
                  Rgb{});
    for (int r = 1; r <= state.BoardRows; ++r) {
        for (int c = 1; c <= state.BoardWidth; ++c) {
            // Rows and columns count from 1 while pixels count from 0, so cell (1, 1) lands at (0,
            // 0) and column 3 starts at 2 * kCellSize.
            DrawCellCode(canvas.Cr(), game::BoardCell(state, r, c), (c - 1) * game::kCellSize,
                         (r - 1) * game::kCellSize, game::kCellSize);
        }
    }
    return canvas;
}

}  // namespace

// This list is built separately from the saving in GenerateAssets, so a file added to one must be
// added to the other. Previews are not part of it.
std::vector<std::string> AssetFileNames() {
    std::vector<std::string> names;
    for (int n = 0; n < game::kSpriteFileCount; ++n) {
        names.push_back(game::SpriteFileName(n));
    }
    for (const PanelPicture& use : FirstUses()) {
        names.push_back(game::MoleculePictureFileName(use.Picture));
    }
    names.insert(names.end(), {game::kButtonFileName, game::kTitleFileName, game::kFinishFileName, game::kIconFileName,
                               game::kMusicFileName});
    return names;
}

std::vector<std::string> DetailFileNames() {
    std::vector<std::string> names;
    for (const std::string& name : AssetFileNames()) {
        // The icon is skipped by name because it is drawn at one size only; the suffix test drops
        // the music. Each remaining name yields three, for the factors 2, 3 and 4.
        if (name == game::kIconFileName || !name.ends_with(".bmp")) continue;
        for (int factor = 2; factor <= kLargestFactor; ++factor)
            names.push_back(platform::DetailFileName(name, factor));
    }
    return names;
}

void GenerateAssets(const AssetOptions& options) {
    const auto molecules = ReadPictureMolecules(options.LevelFile.string());
    CreateFolder(options.OutDir);
    if (!options.PreviewDir.empty()) {
        CreateFolder(options.PreviewDir);
    }

    // Keyed by picture number and worked out once, so that every factor draws from the same
    // targets.
    std::map<int, PictureTarget> targets;
    {
        // The names are measured with the fonts the game draws them in; the library is let go
        // before the process's font caches are.
        platform::FontLibrary fonts;
        targets = PictureTargets(fonts);
    }
    // Each picture at the game's own size, then its larger versions from the same drawing; only
    // the former get previews.
    for (int factor = 1; factor <= kLargestFactor; ++factor) {
        AssetOptions written = options;
        // Only this round's copy is cleared, which turns off the PNG in Save; the original options
        // still hold the folder for the icon and the board preview after the loop.
        if (factor > 1) written.PreviewDir.clear();
        const auto name = [factor](const std::string& file) {
            return factor == 1 ? file : platform::DetailFileName(file, factor);
        };
        for (int n = 0; n < game::kSpriteFileCount; ++n) {
            Save(MakeCellSprite(n, true, factor), name(game::SpriteFileName(n)), written);
        }
        for (const auto& [use, molecule] : molecules) {
            // at() throws if a picture has no target, rather than drawing it with an empty one.
            Save(DrawPanelPicture(use, molecule, targets.at(use.Picture), factor),
                 name(game::MoleculePictureFileName(use.Picture)), written);
        }
        Save(MakeChooserButtons(factor), name(game::kButtonFileName), written);
        Save(MakeTitlePicture(factor), name(game::kTitleFileName), written);
        Save(MakeFinishPicture(factor), name(game::kFinishFileName), written);
    }
    Save(MakeWindowIcon(), game::kIconFileName, options);
    if (!options.PreviewDir.empty()) {
        // Goes straight to WritePng instead of through Save, so no BMP of the board ends up among
        // the game's files.
        DrawBoardPreview(options.LevelFile, 1).WritePng((options.PreviewDir / "board_level01.png").string());
    }
    WriteWav(options.OutDir / game::kMusicFileName, SynthesizeVictoryTune(), kTuneSampleRate, kTuneChannels);
}

}  // namespace velmor::tools
