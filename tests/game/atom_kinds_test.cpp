// The atom kinds: one per sprite code, and every molecule drawing holds together bond for bond.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/level_file.h"
#include "game/text_lines.h"

namespace velmor::game {
namespace {

TEST(AtomKinds, OneKindForEachAtomSprite) {
    std::set<std::uint8_t> codes;
    for (const AtomKind& kind : AtomKinds()) {
        EXPECT_TRUE(codes.insert(kind.Code).second) << "code " << kind.Code << " appears twice";
        const int sprite = SpriteNumberOf(kind.Code);
        EXPECT_GE(sprite, 2) << "code " << kind.Code << " has no atom sprite";
        EXPECT_FALSE(kind.Description.empty()) << "code " << kind.Code;
        for (std::uint8_t order : kind.Bonds) {
            EXPECT_LE(order, 3) << "code " << kind.Code;
        }
        EXPECT_EQ(FindAtomKind(kind.Code), &kind);
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kSpriteFileCount - 2));
    EXPECT_EQ(FindAtomKind('0'), nullptr);
    EXPECT_EQ(FindAtomKind('1'), nullptr);
    EXPECT_EQ(FindAtomKind('a'), nullptr);
}

TEST(CheckMoleculeBonds, FindsBondsThatDoNotMeet) {
    struct Case {
        std::vector<std::string> rows;
        bool fine;
    };
    const Case cases[] = {
        {{"2L3"}, true},          // water, bonds meet left and right
        {{"2L"}, false},          // oxygen's right bond runs off the drawing
        {{"2L03"}, false},        // a bond into an empty cell
        {{"3L2"}, false},         // hydrogens facing away
        {{"2B3", "0N0"}, true},   // a double bond downwards
        {{"2B3", "0M0"}, false},  // a double bond met by a single one
        {{"2H&I3"}, true},        // a triple bond stretched by a connector
        {{"2x3"}, false},         // a code that is no atom kind
        {{"2L3", "010"}, false},  // a wall is no atom kind either
        {{}, true},
    };
    for (const Case& c : cases) {
        const std::string problem = CheckMoleculeBonds(c.rows);
        EXPECT_EQ(problem.empty(), c.fine) << (c.rows.empty() ? std::string() : c.rows[0]) << ": " << problem;
    }
}

TEST(CheckMoleculeBonds, NamesTheCell) {
    EXPECT_EQ(CheckMoleculeBonds({"050", "2A0"}).substr(0, 16), "row 2 column 2: ");
}

// The drawings of all the game's molecules, each on at most 8 x 8 cells, with bonds that meet.
TEST(AtomKinds, EveryMoleculeDrawingHoldsTogether) {
    std::ifstream in(VELMOR_MOLECULES_FILE);
    ASSERT_TRUE(in) << "cannot open " << VELMOR_MOLECULES_FILE;
    std::vector<std::pair<std::string, std::vector<std::string>>> molecules;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '*') {
            molecules.push_back({line, {}});
        } else if (!molecules.empty() && !line.empty()) {
            molecules.back().second.push_back(line);
        }
    }
    EXPECT_EQ(molecules.size(), 29u);
    for (const auto& [name, rows] : molecules) {
        EXPECT_GE(rows.size(), 1u) << name;
        EXPECT_LE(rows.size(), 8u) << name;
        for (const std::string& row : rows) {
            EXPECT_EQ(row.size(), rows[0].size()) << name;
            EXPECT_LE(row.size(), 8u) << name;
        }
        EXPECT_EQ(CheckMoleculeBonds(rows), "") << name;
    }
}

// Every molecule of the shipped level file holds together, with no dangling bond.
TEST(AtomKinds, EveryMoleculeOfTheLevelFileHoldsTogether) {
    const std::vector<LevelLayout> levels = ParseLevelLines(ReadTextLines(VELMOR_LEVEL_FILE));
    ASSERT_FALSE(levels.empty()) << "no levels in " << VELMOR_LEVEL_FILE;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(CheckMoleculeBonds(levels[i].MoleculeLines), "") << "level " << i + 1;
    }
}

}  // namespace
}  // namespace velmor::game
