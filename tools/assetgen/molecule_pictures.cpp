// Reads the levels' molecules, checks that shared pictures agree, and draws the small pictures.
#include "tools/assetgen/molecule_pictures.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "game/game_state.h"
#include "game/level_file.h"
#include "game/text_lines.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

// Level, picture, x: levels 26 to 39 and 44 show pictures of earlier levels at the same place.
constexpr std::array<PanelPicture, kPanelLevelCount> kPanel = {{
    {1, 1, 47},   {2, 2, 47},   {3, 3, 37},   {4, 4, 37},   {5, 5, 37},   {6, 6, 37},   {7, 7, 37},
    {8, 8, 37},   {9, 9, 37},   {10, 10, 37}, {11, 11, 35}, {12, 12, 23}, {13, 13, 27}, {14, 14, 29},
    {15, 15, 20}, {16, 16, 27}, {17, 17, 32}, {18, 18, 40}, {19, 19, 27}, {20, 20, 47}, {21, 21, 40},
    {22, 22, 47}, {23, 23, 27}, {24, 24, 37}, {25, 25, 34}, {26, 1, 47},  {27, 2, 47},  {28, 3, 37},
    {29, 4, 37},  {30, 5, 37},  {31, 8, 37},  {32, 6, 37},  {33, 11, 35}, {34, 14, 29}, {35, 22, 47},
    {36, 9, 37},  {37, 12, 23}, {38, 15, 20}, {39, 24, 37}, {40, 40, 37}, {41, 41, 37}, {42, 42, 50},
    {43, 43, 37}, {44, 17, 32},
}};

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

std::span<const PanelPicture> PanelPictures() { return kPanel; }

std::vector<PanelPicture> FirstUses() {
    std::vector<PanelPicture> firsts;
    for (const PanelPicture& use : kPanel) {
        if (std::none_of(firsts.begin(), firsts.end(), [&](const PanelPicture& f) { return f.Picture == use.Picture; })) {
            firsts.push_back(use);
        }
    }
    return firsts;
}

std::string PictureFileName(int picture) {
    std::string name = "for00.bmp";
    name[3] = static_cast<char>('0' + picture / 10);
    name[4] = static_cast<char>('0' + picture % 10);
    return name;
}

std::vector<std::pair<PanelPicture, MoleculeRows>> ReadPictureMolecules(const std::string& levelFile) {
    // The game's own reader takes a missing file for an empty one; here that is an error.
    if (!std::filesystem::is_regular_file(levelFile) || !std::ifstream(levelFile)) {
        throw std::runtime_error(levelFile + ": the level file is missing or cannot be read");
    }
    const std::vector<std::string> lines = game::ReadTextLines(levelFile);
    const int levels = game::CountLevels(lines);
    if (levels < kPanelLevelCount) {
        throw std::runtime_error(levelFile + ": holds " + std::to_string(levels) + " levels, the pictures need " +
                                 std::to_string(kPanelLevelCount));
    }

    std::map<int, std::pair<PanelPicture, MoleculeRows>> byPicture;
    for (const PanelPicture& use : kPanel) {
        MoleculeRows molecule = LevelMolecule(lines, use.Level);
        if (molecule.empty()) {
            throw std::runtime_error(levelFile + ": level " + std::to_string(use.Level) +
                                     " has no atom in its molecule, so " + PictureFileName(use.Picture) +
                                     " would be empty");
        }
        const auto found = byPicture.find(use.Picture);
        if (found == byPicture.end()) {
            byPicture.emplace(use.Picture, std::make_pair(use, std::move(molecule)));
        } else if (found->second.second != molecule) {
            throw std::runtime_error(levelFile + ": levels " + std::to_string(found->second.first.Level) + " and " +
                                     std::to_string(use.Level) + " share the picture " +
                                     PictureFileName(use.Picture) + " but have different molecules:\n" +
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

int CellFor(const MoleculeRows& molecule, int maxWidth, int maxHeight, int maxCell) {
    const int rows = static_cast<int>(molecule.size());
    const int cols = Columns(molecule);
    return rows == 0 || cols == 0 ? 0 : std::min({maxCell, maxWidth / cols, maxHeight / rows});
}

}  // namespace

int PictureMaxWidth(const MoleculeRows& molecule, int x, int maxCell) {
    constexpr int kPanelMiddle = 88;
    const int height = kPictureBottom + 1 - kPictureY;
    const int full = kPictureRight + 1 - x;
    const int centred = std::max(0, std::min(full, 2 * (kPanelMiddle - x)));
    const int fullCell = CellFor(molecule, full, height, maxCell);
    const int centredCell = CellFor(molecule, centred, height, maxCell);
    return centredCell * 5 >= fullCell * 4 ? centred : full;
}

Canvas DrawMoleculePicture(const MoleculeRows& molecule, int maxWidth, int maxHeight, int maxCell) {
    const int rows = static_cast<int>(molecule.size());
    const int cols = Columns(molecule);
    if (rows == 0 || cols == 0) {
        throw std::runtime_error("DrawMoleculePicture: the molecule is empty");
    }
    const int cell = CellFor(molecule, maxWidth, maxHeight, maxCell);
    if (cell < 4) {
        throw std::runtime_error("DrawMoleculePicture: a molecule of " + std::to_string(cols) + " x " +
                                 std::to_string(rows) + " cells does not fit in " + std::to_string(maxWidth) +
                                 " x " + std::to_string(maxHeight) + " pixels");
    }
    Canvas canvas(cols * cell, rows * cell, Rgb{});
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < static_cast<int>(molecule[static_cast<std::size_t>(r)].size()); ++c) {
            const auto code = static_cast<std::uint8_t>(molecule[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            if (code == game::kFloor) {
                continue;
            }
            // Atoms stand on black here rather than on floor tiles; a wall in a molecule is
            // drawn as a wall.
            if (code == game::kWall) {
                DrawWall(canvas.Cr(), c * cell, r * cell, cell);
            } else if (const game::AtomKind* kind = game::FindAtomKind(code)) {
                DrawAtom(canvas.Cr(), *kind, c * cell, r * cell, cell);
            }
        }
    }
    return canvas;
}

Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule) {
    return DrawMoleculePicture(molecule, PictureMaxWidth(molecule, use.X, kPictureCellMax),
                               kPictureBottom + 1 - kPictureY, kPictureCellMax);
}

}  // namespace velmor::tools
