// The table of atom kinds: each atom code's element and the bonds that leave its cell.
#include "game/atom_kinds.h"

#include <cstddef>

namespace velmor::game {
namespace {

// Bond orders in the order of BondDir: Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft.
using B = std::array<std::uint8_t, kBondDirCount>;

// The kinds are chosen so that every molecule of the game can be drawn with bonds that meet: a
// bond leaving a cell towards a neighbour always finds a bond of the same order coming back.
// Hydrogen comes in one kind per direction because its single bond decides where it may stand;
// carbon has the plain cross and the few double- and triple-bond shapes the molecules use. The
// bare bonds (connectors) stretch a bond over one more cell where neighbouring groups would
// otherwise collide. Kinds that no molecule uses yet keep the set complete for new levels.
constexpr std::array<AtomKind, 40> kKinds = {{
    {'2', "H", B{0, 0, 1, 0, 0, 0, 0, 0}, "hydrogen, bond to the right"},
    {'3', "H", B{0, 0, 0, 0, 0, 0, 1, 0}, "hydrogen, bond to the left"},
    {'4', "H", B{1, 0, 0, 0, 0, 0, 0, 0}, "hydrogen, bond upwards"},
    {'5', "H", B{0, 0, 0, 0, 1, 0, 0, 0}, "hydrogen, bond downwards"},
    {'6', "H", B{0, 1, 0, 0, 0, 0, 0, 0}, "hydrogen, bond up and to the right"},
    {'7', "H", B{0, 0, 0, 1, 0, 0, 0, 0}, "hydrogen, bond down and to the right"},
    {'8', "H", B{0, 0, 0, 0, 0, 1, 0, 0}, "hydrogen, bond down and to the left"},
    {'9', "H", B{0, 0, 0, 0, 0, 0, 0, 1}, "hydrogen, bond up and to the left"},
    {'A', "C", B{1, 0, 1, 0, 1, 0, 1, 0}, "carbon, four single bonds: up, right, down, left"},
    {'B', "C", B{0, 0, 1, 0, 2, 0, 1, 0}, "carbon, single left and right, double downwards (carbonyl)"},
    {'C', "C", B{1, 0, 2, 0, 1, 0, 0, 0}, "carbon, single up and down, double to the right"},
    {'D', "C", B{1, 0, 0, 0, 1, 0, 2, 0}, "carbon, single up and down, double to the left"},
    {'E', "C", B{2, 0, 0, 0, 1, 0, 1, 0}, "carbon, double upwards, single down and left"},
    {'F', "C", B{2, 0, 1, 0, 0, 0, 1, 0}, "carbon, single left and right, double upwards"},
    {'G', "C", B{2, 0, 1, 0, 1, 0, 0, 0}, "carbon, double upwards, single down and right"},
    {'H', "C", B{0, 0, 3, 0, 0, 0, 1, 0}, "carbon, single to the left, triple to the right"},
    {'I', "C", B{0, 0, 1, 0, 0, 0, 3, 0}, "carbon, triple to the left, single to the right"},
    {'J', "C", B{1, 0, 0, 0, 3, 0, 0, 0}, "carbon, single upwards, triple downwards"},
    {'K', "C", B{3, 0, 0, 0, 1, 0, 0, 0}, "carbon, triple upwards, single downwards"},
    {'L', "O", B{0, 0, 1, 0, 0, 0, 1, 0}, "oxygen, single left and right"},
    {'M', "O", B{1, 0, 0, 0, 1, 0, 0, 0}, "oxygen, single up and down"},
    {'N', "O", B{2, 0, 0, 0, 0, 0, 0, 0}, "oxygen, double upwards"},
    {'O', "O", B{0, 0, 0, 0, 2, 0, 0, 0}, "oxygen, double downwards"},
    {'P', "O", B{0, 0, 0, 0, 0, 0, 2, 0}, "oxygen, double to the left"},
    {'Q', "O", B{0, 0, 2, 0, 0, 0, 0, 0}, "oxygen, double to the right"},
    {'R', "N", B{0, 0, 1, 0, 1, 0, 1, 0}, "nitrogen, single left, right and down"},
    {'S', "N", B{1, 0, 1, 0, 0, 0, 1, 0}, "nitrogen, single left, right and up"},
    {'T', "N", B{1, 0, 1, 0, 1, 0, 0, 0}, "nitrogen, single up, right and down"},
    {'U', "F", B{1, 0, 0, 0, 0, 0, 0, 0}, "fluorine, bond upwards"},
    {'V', "F", B{0, 0, 0, 0, 1, 0, 0, 0}, "fluorine, bond downwards"},
    {'W', "F", B{0, 0, 0, 0, 0, 0, 1, 0}, "fluorine, bond to the left"},
    {'X', "F", B{0, 0, 1, 0, 0, 0, 0, 0}, "fluorine, bond to the right"},
    {'Y', "Cl", B{0, 0, 0, 0, 0, 0, 1, 0}, "chlorine, bond to the left"},
    {'Z', "Cl", B{0, 0, 1, 0, 0, 0, 0, 0}, "chlorine, bond to the right"},
    {'!', "", B{1, 0, 0, 0, 1, 0, 0, 0}, "connector, single bond from top to bottom"},
    {'"', "", B{2, 0, 0, 0, 2, 0, 0, 0}, "connector, double bond from top to bottom"},
    {'%', "", B{0, 0, 2, 0, 0, 0, 2, 0}, "connector, double bond from left to right"},
    {'$', "S", B{0, 0, 1, 0, 0, 0, 1, 0}, "sulfur, single left and right"},
    {'-', "", B{0, 0, 1, 0, 0, 0, 1, 0}, "connector, single bond from left to right"},
    {'&', "", B{0, 0, 3, 0, 0, 0, 3, 0}, "connector, triple bond from left to right"},
}};

}  // namespace

std::span<const AtomKind> AtomKinds() { return kKinds; }

const AtomKind* FindAtomKind(std::uint8_t code) {
    for (const AtomKind& kind : kKinds) {
        if (kind.Code == code) {
            return &kind;
        }
    }
    return nullptr;
}

std::string CheckMoleculeBonds(const std::vector<std::string>& rows) {
    static constexpr std::array<std::string_view, kBondDirCount> kDirNames = {
        "up", "up-right", "right", "down-right", "down", "down-left", "left", "up-left"};
    const auto cellAt = [&rows](int r, int c) -> std::uint8_t {
        if (r < 0 || c < 0 || r >= static_cast<int>(rows.size()) || c >= static_cast<int>(rows[r].size())) {
            return '0';
        }
        return static_cast<std::uint8_t>(rows[r][c]);
    };
    const auto where = [](int r, int c) { return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1); };
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const std::uint8_t code = cellAt(r, c);
            if (code == '0') {
                continue;
            }
            const AtomKind* kind = FindAtomKind(code);
            if (kind == nullptr) {
                return where(r, c) + ": code '" + std::string(1, static_cast<char>(code)) + "' is no atom kind";
            }
            for (int d = 0; d < kBondDirCount; ++d) {
                const std::uint8_t order = kind->Bonds[d];
                const std::uint8_t other = cellAt(r + kBondDirRow[d], c + kBondDirCol[d]);
                const AtomKind* otherKind = other == '0' ? nullptr : FindAtomKind(other);
                const std::size_t back = (d + 4) % kBondDirCount;
                const std::uint8_t otherOrder = otherKind == nullptr ? 0 : otherKind->Bonds[back];
                if (order != otherOrder) {
                    return where(r, c) + ": the bond " + std::string(kDirNames[d]) + " has order " +
                           std::to_string(order) + " but the neighbour answers with " + std::to_string(otherOrder);
                }
            }
        }
    }
    return {};
}

}  // namespace velmor::game
