// Reads the levels' molecules, checks that shared pictures agree, and draws the small pictures.
#include "tools/assetgen/molecule_pictures.h"

#include <algorithm>
#include <cmath>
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

// Turns the molecules of the level file into the side panel's small pictures. The level table
// pairs levels with picture numbers and x positions, and ReadPictureMolecules cuts each level's
// molecule to its box and refuses levels that disagree over a shared picture. PictureTargets
// measures the level names to find where a molecule's middle belongs. DrawPanelPicture brings the
// two together: it tries cell sizes downwards from PictureFit and uses DrawMoleculePicture for
// both the trial and the final drawing. These functions keep no state of their own between calls.
MoleculeRows LevelMolecule(const std::vector<std::string>& lines, int level) {
    game::GameState state;
    // The loader is told which level to read through the state alone, so this must be set before
    // LoadLevel.
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, lines);
    // The limits start inside out. If no cell differs from floor, top stays above bottom, the
    // copying loop never runs and the result is empty, which ReadPictureMolecules reports.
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
            // Floor inside the box is copied too, so the rows have equal width and a character's
            // index is its column.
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

// Keeps the first entry in table order for each picture number. A later level with the same
// picture is dropped, even if its x differs.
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
        // The two tests catch different cases: a path that is missing or is a folder, and a file
        // that exists but cannot be opened.
        throw std::runtime_error(levelFile + ": the level file is missing or cannot be read");
    }
    const std::vector<std::string> lines = game::ReadTextLines(levelFile);
    const int levels = game::CountLevels(lines);
    if (levels < game::kNamedLevelCount) {
        throw std::runtime_error(levelFile + ": holds " + std::to_string(levels) + " levels, the pictures need " +
                                 std::to_string(game::kNamedLevelCount));
    }

    // Keyed by picture number, so the result comes out in that order rather than in level order.
    // Each entry keeps the first level that uses the picture, for its x and for the error message.
    std::map<int, std::pair<PanelPicture, MoleculeRows>> byPicture;
    for (const PanelPicture& use : PanelPictures()) {
        MoleculeRows molecule = LevelMolecule(lines, use.Level);
        if (molecule.empty()) {
            throw std::runtime_error(levelFile + ": level " + std::to_string(use.Level) +
                                     " has no atom in its molecule, so " + game::MoleculePictureFileName(use.Picture) +
                                     " would be empty");
        }
        // Molecules are compared after cutting to their boxes, so the same shape placed elsewhere
        // in another level's grid still agrees. The molecule is moved into the map only when the
        // picture is new; otherwise it stays intact for the comparison and the message.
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

// Takes the widest row, so rows of unequal length are also measured correctly.
int Columns(const MoleculeRows& molecule) {
    std::size_t cols = 0;
    for (const std::string& row : molecule) {
        cols = std::max(cols, row.size());
    }
    return static_cast<int>(cols);
}

int Rows(const MoleculeRows& molecule) { return static_cast<int>(molecule.size()); }

}  // namespace

// The right and bottom limits are inclusive, hence the + 1. Division rounds down so that whole
// cells fit: 100 pixels of room for 7 columns give cells of 14. An empty molecule gives 0, which
// also avoids dividing by zero.
int PictureFit(const MoleculeRows& molecule, int x) {
    const int rows = Rows(molecule);
    const int cols = Columns(molecule);
    if (rows == 0 || cols == 0) {
        return 0;
    }
    return std::min({(game::kMoleculePictureRight + 1 - x) / cols,
                     (game::kMoleculePictureBottom + 1 - game::kMoleculePictureTop) / rows, kPictureCellMax});
}

Canvas DrawMoleculePicture(const MoleculeRows& molecule, int cell, int left, int width, int factor) {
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
    // With a width of 0, a shift of -3 and 4 columns of 10 pixels give a picture 37 wide. The
    // lower bound of 1 keeps the width positive when the shift removes everything.
    Canvas canvas(width > 0 ? width : std::max(1, left + cols * cell), rows * cell, Rgb{}, factor);
    for (int r = 0; r < rows; ++r) {
        const std::string& row = molecule[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            // Going through an unsigned byte keeps codes above 127 from turning negative where
            // char is signed. A code that is neither wall nor atom paints nothing and stays black,
            // which DrawPanelPicture relies on to find the ink.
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

platform::FontSpec NameFont() {
    platform::FontSpec font;
    font.Name = "Courier new";
    font.Size = 10;
    return font;
}

// The right end is exclusive. A lower line at x 20, 60 wide, and an upper one at x 10, 50 wide,
// give {10, 80}. The upper line may be null, the lower one may not.
std::pair<int, int> NameSpan(const game::LevelEntry& entry, platform::FontLibrary& fonts) {
    const platform::FontSpec font = NameFont();
    int left = entry.LowerX;
    int right = entry.LowerX + fonts.TextWidth(font, entry.LowerName);
    if (entry.UpperName != nullptr) {
        left = std::min(left, entry.UpperX);
        right = std::max(right, entry.UpperX + fonts.TextWidth(font, entry.UpperName));
    }
    return {left, right};
}

double NameMiddle(const game::LevelEntry& entry, platform::FontLibrary& fonts) {
    const auto [left, right] = NameSpan(entry, fonts);
    // Dividing by 2.0 keeps the half pixel: {20, 81} gives 50.5.
    return (left + right) / 2.0;
}

std::map<int, PictureTarget> PictureTargets(platform::FontLibrary& fonts) {
    struct Names {
        double LowestMiddle = 0;
        double HighestMiddle = 0;
        std::pair<int, int> Shared;
    };
    std::map<int, Names> names;
    for (const game::LevelEntry& entry : game::LevelEntries()) {
        const std::pair<int, int> span = NameSpan(entry, fonts);
        const double middle = (span.first + span.second) / 2.0;
        const auto [found, added] = names.try_emplace(entry.Picture, Names{middle, middle, span});
        if (!added) {
            Names& n = found->second;
            n.LowestMiddle = std::min(n.LowestMiddle, middle);
            n.HighestMiddle = std::max(n.HighestMiddle, middle);
            // Intersects the spans seen so far. Names without a common column leave first at or
            // beyond second, which is tested below.
            n.Shared = {std::max(n.Shared.first, span.first), std::min(n.Shared.second, span.second)};
        }
    }
    std::map<int, PictureTarget> targets;
    for (const auto& [picture, n] : names) {
        // A picture that two names of quite different width share cannot stand under the middle
        // of both; under the columns both names cover it reads as belonging to either.
        if (n.HighestMiddle - n.LowestMiddle <= 2 * kNameSlack || n.Shared.first >= n.Shared.second) {
            // Middles at 60 and 63 give 61 to 62, best 61.5. If the names are too far apart and
            // share no column, Low exceeds High and DrawPanelPicture finds no position.
            targets[picture] = PictureTarget{n.HighestMiddle - kNameSlack, n.LowestMiddle + kNameSlack,
                                             (n.LowestMiddle + n.HighestMiddle) / 2};
        } else {
            // Spans {10, 70} and {10, 100} have middles 40 and 55, more than 4 apart; they share
            // {10, 70}, so the target is 38 to 42.
            const double middle = (n.Shared.first + n.Shared.second) / 2.0;
            targets[picture] = PictureTarget{middle - kNameSlack, middle + kNameSlack, middle};
        }
    }
    return targets;
}

Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule, const PictureTarget& target,
                        int factor) {
    const int room = game::kMoleculePictureRight + 1 - use.X;
    // PictureFit already limits the height, so the loop tests only horizontal placement. It stops
    // at 4, the smallest cell DrawMoleculePicture accepts.
    for (int cell = PictureFit(molecule, use.X); cell >= 4; --cell) {
        // Where the molecule's ink begins and ends within its own cells: the balls leave a margin
        // of floor inside the outer cells, and that margin may lie left of the picture's x.
        const RgbImage plain = DrawMoleculePicture(molecule, cell).Image();
        int first = plain.Width;
        int last = -1;
        for (int x = 0; x < plain.Width; ++x) {
            for (int y = 0; y < plain.Height; ++y) {
                if (plain.At(x, y) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        // The shifts that put the ink's middle within the target, the nearest to its best first.
        const double inkMiddle = (first + last + 1) / 2.0;
        const double ideal = target.Best - use.X - inkMiddle;
        std::vector<int> shifts;
        // The range is a column wider than needed at each end; the exact test inside decides. It
        // limits the ink, not the cells, so with first at 3 a shift of -3 is allowed.
        for (int left = static_cast<int>(std::floor(target.Low - use.X - inkMiddle)) - 1;
             left <= static_cast<int>(std::ceil(target.High - use.X - inkMiddle)) + 1; ++left) {
            const double middle = use.X + left + inkMiddle;
            if (middle >= target.Low && middle <= target.High && left + first >= 0 && left + last <= room - 1) {
                shifts.push_back(left);
            }
        }
        if (shifts.empty()) {
            // Whole-pixel shifts may all miss a narrow target; a smaller cell moves the ink's
            // middle and may hit it.
            continue;
        }
        // On a tie the smaller shift wins: an ideal of 21.5 with 21 and 22 allowed gives 21.
        const int left = *std::min_element(shifts.begin(), shifts.end(),
                                           [ideal](int a, int b) { return std::abs(a - ideal) < std::abs(b - ideal); });
        // Cuts off margin beyond the room, but no ink, as the shift test kept that inside.
        const int width = std::min(room, left + plain.Width);
        return DrawMoleculePicture(molecule, cell, left, width, factor);
    }
    throw std::runtime_error(game::MoleculePictureFileName(use.Picture) + ": a molecule of " +
                             std::to_string(Columns(molecule)) + " x " + std::to_string(Rows(molecule)) +
                             " cells cannot stand under its name between x " + std::to_string(use.X) +
                             " and the board");
}

}  // namespace velmor::tools
