// Choosing the game directory: the folder the game starts in, --dir, and the per-user folder
// filled from the installed data without ever touching the player's high scores.
#include "app/game_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;

using velmor::testing::ReadBytes;
using velmor::testing::ScratchDir;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed data folder in miniature: the level file, the empty score table, a picture.
fs::path MakeData(const ScratchDir& scratch) {
    const fs::path data = scratch.Path() / "prefix/share/velmor";
    Write(data / "DAZODAR.TXT", "levels\r\n");
    Write(data / "VELMORRES.TXT", "*\r\n");
    Write(data / "ab00.bmp", "BM picture");
    return data;
}

TEST(GameDirectory, ThePerUserFolderFollowsTheXdgRules) {
    const struct {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {"/data", "/home/p", "/data/velmor"},
        {std::nullopt, "/home/p", "/home/p/.local/share/velmor"},
        {"", "/home/p", "/home/p/.local/share/velmor"},              // empty counts as unset
        {"relative/dir", "/home/p", "/home/p/.local/share/velmor"},  // relative is ignored
        {"/data", std::nullopt, "/data/velmor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserGameDirectory(c.xdg, c.home), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
    EXPECT_THROW(UserGameDirectory(std::nullopt, std::nullopt), GameDirectoryError);
    EXPECT_THROW(UserGameDirectory("relative", ""), GameDirectoryError);
}

TEST(GameDirectory, FillingCopiesWhatIsMissingOrDifferentAndNeverTheScoresOverOldOnes) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    const fs::path dir = scratch.Path() / "home/.local/share/velmor";

    // A first start makes the folder, nested as deep as it needs, and copies everything.
    EXPECT_EQ(FillGameDirectory(dir, data).size(), 3u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_EQ(ReadBytes(dir / "ab00.bmp"), "BM picture");
    // Nothing has changed: nothing is copied.
    EXPECT_TRUE(FillGameDirectory(dir, data).empty());

    // The player's results are kept; a changed or lost data file comes back; a new one is added.
    Write(dir / "VELMORRES.TXT", "*\r\nAlice        7\r\n");
    Write(dir / "DAZODAR.TXT", "damaged");
    fs::remove(dir / "ab00.bmp");
    Write(data / "ab01.bmp", "BM another");
    Write(dir / "notes.txt", "the player's own file");
    std::vector<std::string> copied = FillGameDirectory(dir, data);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"DAZODAR.TXT", "ab00.bmp", "ab01.bmp"}));
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\nAlice        7\r\n");
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "levels\r\n");
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the player's own file");
    // No half-copied file is left beside the real ones.
    EXPECT_EQ(Names(dir),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp", "ab01.bmp", "notes.txt"}));

    // A lost score file is replaced by the empty table.
    fs::remove(dir / "VELMORRES.TXT");
    EXPECT_EQ(FillGameDirectory(dir, data), (std::vector<std::string>{"VELMORRES.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\n");
}

TEST(GameDirectory, AFolderThatCannotBeMadeOrFilledIsAnErrorNamingIt) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    Write(scratch.Path() / "plain-file", "not a folder");
    const struct {
        fs::path dir;
        std::string named;
    } cases[] = {
        // The folder would have to be made inside a file.
        {scratch.Path() / "plain-file/velmor", (scratch.Path() / "plain-file/velmor").string()},
        // A folder stands where a data file must go.
        {scratch.Path() / "blocked", (scratch.Path() / "blocked/ab00.bmp").string()},
    };
    fs::create_directories(scratch.Path() / "blocked/ab00.bmp");
    for (const auto& c : cases) {
        try {
            FillGameDirectory(c.dir, data);
            ADD_FAILURE() << "filling " << c.dir << " must fail";
        } catch (const GameDirectoryError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
            EXPECT_GT(text.size(), c.named.size() + 20) << "the problem is said too: " << text;
        }
    }
}

class GameDirectoryChoice : public ::testing::Test {
protected:
    GameDirectoryChoice() {
        data = MakeData(scratch);
        sources.CurrentDir = scratch.Path() / "start";
        fs::create_directories(sources.CurrentDir);
        sources.DataDirCandidates = {scratch.Path() / "elsewhere/share/velmor", data};
        sources.Home = (scratch.Path() / "home").string();
        sources.XdgDataHome = (scratch.Path() / "xdg").string();
    }
    ScratchDir scratch{"gamedir"};
    fs::path data;
    GameDirectorySources sources;
};

TEST_F(GameDirectoryChoice, AFolderHoldingTheLevelFileIsPlayedInAsItIs) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "my own levels");
    EXPECT_EQ(ChooseGameDirectory(sources), sources.CurrentDir);
    EXPECT_EQ(Names(sources.CurrentDir), (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_FALSE(fs::exists(scratch.Path() / "xdg/velmor"));
}

TEST_F(GameDirectoryChoice, ElsewhereThePerUserFolderIsFilledAndChosen) {
    EXPECT_EQ(ChooseGameDirectory(sources), scratch.Path() / "xdg/velmor");
    EXPECT_EQ(Names(scratch.Path() / "xdg/velmor"),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_TRUE(Names(sources.CurrentDir).empty());

    sources.XdgDataHome.reset();
    EXPECT_EQ(ChooseGameDirectory(sources), scratch.Path() / "home/.local/share/velmor");
}

TEST_F(GameDirectoryChoice, DirNamesTheFolderAndFillsItOnlyWhenItHoldsNoLevelFile) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "levels of the start folder");
    sources.ExplicitDir = scratch.Path() / "chosen";
    EXPECT_EQ(ChooseGameDirectory(sources), scratch.Path() / "chosen");
    EXPECT_EQ(Names(scratch.Path() / "chosen"), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));

    // Once it holds a level file, it is the player's folder and stays as it is.
    Write(scratch.Path() / "chosen/DAZODAR.TXT", "edited levels");
    fs::remove(scratch.Path() / "chosen/ab00.bmp");
    EXPECT_EQ(ChooseGameDirectory(sources), scratch.Path() / "chosen");
    EXPECT_EQ(ReadBytes(scratch.Path() / "chosen/DAZODAR.TXT"), "edited levels");
    EXPECT_FALSE(fs::exists(scratch.Path() / "chosen/ab00.bmp"));
}

TEST_F(GameDirectoryChoice, WithoutInstalledDataAFilledFolderServesAndOtherwiseTheErrorSaysWhere) {
    sources.DataDirCandidates = {scratch.Path() / "nowhere/share/velmor"};
    try {
        ChooseGameDirectory(sources);
        ADD_FAILURE() << "there is nothing to play";
    } catch (const GameDirectoryError& e) {
        const std::string text = e.what();
        for (const fs::path& named :
             {sources.CurrentDir, scratch.Path() / "xdg/velmor", scratch.Path() / "nowhere/share/velmor"}) {
            EXPECT_NE(text.find(named.string()), std::string::npos) << named << " in: " << text;
        }
    }
    sources.ExplicitDir = scratch.Path() / "chosen";
    EXPECT_THROW(ChooseGameDirectory(sources), GameDirectoryError);

    sources.ExplicitDir.reset();
    Write(scratch.Path() / "xdg/velmor/DAZODAR.TXT", "filled by an earlier start");
    EXPECT_EQ(ChooseGameDirectory(sources), scratch.Path() / "xdg/velmor");
}

}  // namespace
}  // namespace velmor::app
