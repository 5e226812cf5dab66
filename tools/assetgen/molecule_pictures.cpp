// Reads the levels' molecules, checks that shared pictures agree, and draws the small pictures.
#include "tools/assetgen/molecule_pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "game/asset_files.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "game/level_file.h"
#include "game/level_table.h"
#include "game/text_lines.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

MoleculeRows LevelMolecule(const std::vector<std::string>& lines, int level) {
    game::GameState state;
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, lines);
    int top = game::kMoleculeRowsMax + 1;
    int bottom = 0;
    int left = game::kMoleculeColsMax + 1;
    int right = 0;
    for (int r = 1; r <= state.MoleculeRows; ++r) {
        for (int c = 1; c <= state.MoleculeWidth; ++c) {
            if (game::MoleculeCell(state, r, c) != game::kFloor) {
                top = std::min(top, r);
                bottom = std::max(bottom, r);
                left = std::min(left, c);
                right = std::max(right, c);
            }
        }
    }
    MoleculeRows rows;
    for (int r = top; r <= bottom; ++r) {
        std::string row;
        for (int c = left; c <= right; ++c) {
            row.push_back(static_cast<char>(game::MoleculeCell(state, r, c)));
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Joined(const MoleculeRows& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += "  " + row + "\n";
    }
    return text;
}

}  // namespace

std::vector<PanelPicture> PanelPictures() {
    std::vector<PanelPicture> uses;
    for (const game::LevelEntry& entry : game::LevelEntries()) {
        uses.push_back(PanelPicture{entry.Level, entry.Picture, entry.PictureX});
    }
    return uses;
}

std::vector<PanelPicture> FirstUses() {
    std::vector<PanelPicture> firsts;
    for (const PanelPicture& use : PanelPictures()) {
        if (std::none_of(firsts.begin(), firsts.end(),
                         [&](const PanelPicture& f) { return f.Picture == use.Picture; })) {
            firsts.push_back(use);
        }
    }
    return firsts;
}

std::vector<std::pair<PanelPicture, MoleculeRows>> ReadPictureMolecules(const std::string& levelFile) {
    // The game's own reader takes a missing file for an empty one; here that is an error.
    if (!std::filesystem::is_regular_file(levelFile) || !std::ifstream(levelFile)) {
        throw std::runtime_error(levelFile + ": the level file is missing or cannot be read");
    }
    const std::vector<std::string> lines = game::ReadTextLines(levelFile);
    const int levels = game::CountLevels(lines);
    if (levels < game::kNamedLevelCount) {
        throw std::runtime_error(levelFile + ": holds " + std::to_string(levels) + " levels, the pictures need " +
                                 std::to_string(game::kNamedLevelCount));
    }

    std::map<int, std::pair<PanelPicture, MoleculeRows>> byPicture;
    for (const PanelPicture& use : PanelPictures()) {
        MoleculeRows molecule = LevelMolecule(lines, use.Level);
        if (molecule.empty()) {
            throw std::runtime_error(levelFile + ": level " + std::to_string(use.Level) +
                                     " has no atom in its molecule, so " + game::MoleculePictureFileName(use.Picture) +
                                     " would be empty");
        }
        const auto found = byPicture.find(use.Picture);
        if (found == byPicture.end()) {
            byPicture.emplace(use.Picture, std::make_pair(use, std::move(molecule)));
        } else if (found->second.second != molecule) {
            throw std::runtime_error(levelFile + ": levels " + std::to_string(found->second.first.Level) + " and " +
                                     std::to_string(use.Level) + " share the picture " +
                                     game::MoleculePictureFileName(use.Picture) + " but have different molecules:\n" +
                                     Joined(found->second.second) + "and\n" + Joined(molecule));
        }
    }
    std::vector<std::pair<PanelPicture, MoleculeRows>> result;
    for (auto& entry : byPicture) {
        result.push_back(std::move(entry.second));
    }
    return result;
}

namespace {

int Columns(const MoleculeRows& molecule) {
    std::size_t cols = 0;
    for (const std::string& row : molecule) {
        cols = std::max(cols, row.size());
    }
    return static_cast<int>(cols);
}

int Rows(const MoleculeRows& molecule) { return static_cast<int>(molecule.size()); }

}  // namespace

int PictureFit(const MoleculeRows& molecule, int x) {
    const int rows = Rows(molecule);
    const int cols = Columns(molecule);
    if (rows == 0 || cols == 0) {
        return 0;
    }
    return std::min((game::kMoleculePictureRight + 1 - x) / cols,
                    (game::kMoleculePictureBottom + 1 - game::kMoleculePictureTop) / rows);
}

int PictureScale(const std::vector<std::pair<PanelPicture, MoleculeRows>>& pictures) {
    int scale = kPictureCellMax;
    for (const auto& [use, molecule] : pictures) {
        const int fit = PictureFit(molecule, use.X);
        if (fit >= kPictureCellMin) {
            scale = std::min(scale, fit);
        }
    }
    return scale;
}

Canvas DrawMoleculePicture(const MoleculeRows& molecule, int cell, int left) {
    const int rows = Rows(molecule);
    const int cols = Columns(molecule);
    if (rows == 0 || cols == 0) {
        throw std::runtime_error("DrawMoleculePicture: the molecule is empty");
    }
    if (cell < 4) {
        throw std::runtime_error("DrawMoleculePicture: cells of " + std::to_string(cell) +
                                 " pixels are too small to draw a molecule of " + std::to_string(cols) + " x " +
                                 std::to_string(rows) + " cells");
    }
    Canvas canvas(left + cols * cell, rows * cell, Rgb{});
    for (int r = 0; r < rows; ++r) {
        const std::string& row = molecule[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const auto code = static_cast<std::uint8_t>(row[static_cast<std::size_t>(c)]);
            const double x = left + c * cell;
            const double y = r * cell;
            // Atoms stand on black here rather than on floor; a wall in a molecule is drawn as a wall.
            if (code == game::kWall) {
                DrawWall(canvas.Cr(), x, y, cell);
            } else if (const game::AtomKind* kind = game::FindAtomKind(code)) {
                DrawAtom(canvas.Cr(), *kind, x, y, cell);
            }
        }
    }
    return canvas;
}

Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule, int scale) {
    const int fit = PictureFit(molecule, use.X);
    const int cell = std::min(scale, fit);
    if (cell < 4) {
        throw std::runtime_error(game::MoleculePictureFileName(use.Picture) + ": a molecule of " +
                                 std::to_string(Columns(molecule)) + " x " + std::to_string(Rows(molecule)) +
                                 " cells does not fit between x " + std::to_string(use.X) + " and the board");
    }
    const int width = Columns(molecule) * cell;
    const int centred = kPanelMiddle - width / 2;
    const int left = std::clamp(centred, use.X, game::kMoleculePictureRight + 1 - width) - use.X;
    return DrawMoleculePicture(molecule, cell, left);
}

}  // namespace velmor::tools
