// The chooser step, the atom test and the startup values.
#include <gtest/gtest.h>

#include "game/game_state.h"

namespace velmor::game {
namespace {

// Positions run from 1 to count and wrap at both ends: up from 5 of 5 gives 1, down from 1 of 5
// gives 5. With a count of 0 there is nothing to wrap to, and from 1 the step up still gives 1
// while the step down gives 0.
TEST(Chooser, StepsCyclically) {
    struct Case {
        int chosen, count, up, down;
    };
    const Case cases[] = {
        {5, 5, 1, 4}, {1, 5, 2, 5}, {3, 44, 4, 2}, {1, 0, 1, 0}, {44, 44, 1, 43},
    };
    for (const Case& c : cases) {
        const auto chosen = static_cast<std::uint8_t>(c.chosen);
        const auto count = static_cast<std::uint8_t>(c.count);
        EXPECT_EQ(ChooserStepUp(chosen, count), c.up) << c.chosen << " of " << c.count;
        EXPECT_EQ(ChooserStepDown(chosen, count), c.down) << c.chosen << " of " << c.count;
    }
}

// The test works by exclusion, so a byte that is neither '0' nor '1' counts as an atom, even 0.
TEST(AtomTest, NeitherFloorNorWall) {
    EXPECT_FALSE(IsAtom('0'));
    EXPECT_FALSE(IsAtom('1'));
    EXPECT_TRUE(IsAtom('2'));
    EXPECT_TRUE(IsAtom('a'));
    EXPECT_TRUE(IsAtom(0));
}

TEST(InitialValues, StartupPosition) {
    GameState s;
    // These fields get other values first, so that the checks for 2, 0 and 0 show that the call
    // really writes them.
    s.CursorRow = 9;
    s.Selected = 1;
    s.Steps = 17;
    SetInitialValues(s);
    EXPECT_EQ(s.CursorRow, 2);
    EXPECT_EQ(s.CursorCol, 2);
    EXPECT_EQ(s.Selected, 0);
    EXPECT_EQ(s.ChosenLevel, 1);
    EXPECT_EQ(s.Steps, 0);
}

}  // namespace
}  // namespace velmor::game

#include "game/cell_sprites.h"

namespace velmor::game {
namespace {

TEST(CellSprites, CodesToFiles) {
    struct Case {
        std::uint8_t code;
        int number;
        const char* file;
    };
    // Digits give 0 to 9, capitals 10 to 35, and the signs follow from 36. The signs are not in
    // character order ('%' is 38 but '$' is 39), so their numbers cannot be had by subtraction.
    const Case cases[] = {
        {'0', 0, "ab00.bmp"},  {'1', 1, "ab01.bmp"},  {'5', 5, "ab05.bmp"},  {'A', 10, "ab10.bmp"},
        {'Z', 35, "ab35.bmp"}, {'!', 36, "ab36.bmp"}, {'"', 37, "ab37.bmp"}, {'%', 38, "ab38.bmp"},
        {'$', 39, "ab39.bmp"}, {'-', 40, "ab40.bmp"}, {'&', 41, "ab41.bmp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteNumberOf(c.code), c.number) << c.code;
        EXPECT_EQ(SpriteFileName(c.number), c.file);
        EXPECT_EQ(CodeOfSprite(c.number), c.code);
    }
    for (std::uint8_t code : {std::uint8_t{'#'}, std::uint8_t{'a'}, std::uint8_t{' '}, std::uint8_t{0},
                              std::uint8_t{'*'}, std::uint8_t{'+'}}) {
        // A code can pass IsAtom and still have no sprite, as 'a' does. The int cast prints the
        // code as a number, where a std::uint8_t would print as a character.
        EXPECT_EQ(SpriteNumberOf(code), -1) << int{code};
    }
}

}  // namespace
}  // namespace velmor::game
