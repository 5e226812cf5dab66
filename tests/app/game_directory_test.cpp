// Choosing the game directory: the folder the game starts in, --dir, and the per-user folder
// filled from the installed data without ever touching the player's high scores.
#include "app/game_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace velmor::app {
namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velmor-gamedir-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed data folder in miniature: the level file, the empty score table, a picture.
fs::path MakeData(const Scratch& scratch) {
    const fs::path data = scratch / "prefix/share/velmor";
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
        {"", "/home/p", "/home/p/.local/share/velmor"},                 // empty counts as unset
        {"relative/dir", "/home/p", "/home/p/.local/share/velmor"},     // relative is ignored
        {"/data", std::nullopt, "/data/velmor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserGameDirectory(c.xdg, c.home), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
    EXPECT_THROW(UserGameDirectory(std::nullopt, std::nullopt), GameDirectoryError);
    EXPECT_THROW(UserGameDirectory("relative", ""), GameDirectoryError);
}

TEST(GameDirectory, FillingCopiesWhatIsMissingOrDifferentAndNeverTheScoresOverOldOnes) {
    Scratch scratch;
    const fs::path data = MakeData(scratch);
    const fs::path dir = scratch / "home/.local/share/velmor";

    // A first start makes the folder, nested as deep as it needs, and copies everything.
    EXPECT_EQ(FillGameDirectory(dir, data).size(), 3u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_EQ(Read(dir / "ab00.bmp"), "BM picture");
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
    EXPECT_EQ(Read(dir / "VELMORRES.TXT"), "*\r\nAlice        7\r\n");
    EXPECT_EQ(Read(dir / "DAZODAR.TXT"), "levels\r\n");
    EXPECT_EQ(Read(dir / "notes.txt"), "the player's own file");
    // No half-copied file is left beside the real ones.
    EXPECT_EQ(Names(dir),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp", "ab01.bmp", "notes.txt"}));

    // A lost score file is replaced by the empty table.
    fs::remove(dir / "VELMORRES.TXT");
    EXPECT_EQ(FillGameDirectory(dir, data), (std::vector<std::string>{"VELMORRES.TXT"}));
    EXPECT_EQ(Read(dir / "VELMORRES.TXT"), "*\r\n");
}

TEST(GameDirectory, AFolderThatCannotBeMadeOrFilledIsAnErrorNamingIt) {
    Scratch scratch;
    const fs::path data = MakeData(scratch);
    Write(scratch / "plain-file", "not a folder");
    const struct {
        fs::path dir;
        std::string named;
    } cases[] = {
        // The folder would have to be made inside a file.
        {scratch / "plain-file/velmor", (scratch / "plain-file/velmor").string()},
        // A folder stands where a data file must go.
        {scratch / "blocked", (scratch / "blocked/ab00.bmp").string()},
    };
    fs::create_directories(scratch / "blocked/ab00.bmp");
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
        sources.CurrentDir = scratch / "start";
        fs::create_directories(sources.CurrentDir);
        sources.DataDirCandidates = {scratch / "elsewhere/share/velmor", data};
        sources.Home = (scratch / "home").string();
        sources.XdgDataHome = (scratch / "xdg").string();
    }
    Scratch scratch;
    fs::path data;
    GameDirectorySources sources;
};

TEST_F(GameDirectoryChoice, AFolderHoldingTheLevelFileIsPlayedInAsItIs) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "my own levels");
    EXPECT_EQ(ChooseGameDirectory(sources), sources.CurrentDir);
    EXPECT_EQ(Names(sources.CurrentDir), (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_FALSE(fs::exists(scratch / "xdg/velmor"));
}

TEST_F(GameDirectoryChoice, ElsewhereThePerUserFolderIsFilledAndChosen) {
    EXPECT_EQ(ChooseGameDirectory(sources), scratch / "xdg/velmor");
    EXPECT_EQ(Names(scratch / "xdg/velmor"), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_TRUE(Names(sources.CurrentDir).empty());

    sources.XdgDataHome.reset();
    EXPECT_EQ(ChooseGameDirectory(sources), scratch / "home/.local/share/velmor");
}

TEST_F(GameDirectoryChoice, DirNamesTheFolderAndFillsItOnlyWhenItHoldsNoLevelFile) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "levels of the start folder");
    sources.ExplicitDir = scratch / "chosen";
    EXPECT_EQ(ChooseGameDirectory(sources), scratch / "chosen");
    EXPECT_EQ(Names(scratch / "chosen"), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));

    // Once it holds a level file, it is the player's folder and stays as it is.
    Write(scratch / "chosen/DAZODAR.TXT", "edited levels");
    fs::remove(scratch / "chosen/ab00.bmp");
    EXPECT_EQ(ChooseGameDirectory(sources), scratch / "chosen");
    EXPECT_EQ(Read(scratch / "chosen/DAZODAR.TXT"), "edited levels");
    EXPECT_FALSE(fs::exists(scratch / "chosen/ab00.bmp"));
}

TEST_F(GameDirectoryChoice, WithoutInstalledDataAFilledFolderServesAndOtherwiseTheErrorSaysWhere) {
    sources.DataDirCandidates = {scratch / "nowhere/share/velmor"};
    try {
        ChooseGameDirectory(sources);
        ADD_FAILURE() << "there is nothing to play";
    } catch (const GameDirectoryError& e) {
        const std::string text = e.what();
        for (const fs::path& named : {sources.CurrentDir, scratch / "xdg/velmor", scratch / "nowhere/share/velmor"}) {
            EXPECT_NE(text.find(named.string()), std::string::npos) << named << " in: " << text;
        }
    }
    sources.ExplicitDir = scratch / "chosen";
    EXPECT_THROW(ChooseGameDirectory(sources), GameDirectoryError);

    sources.ExplicitDir.reset();
    Write(scratch / "xdg/velmor/DAZODAR.TXT", "filled by an earlier start");
    EXPECT_EQ(ChooseGameDirectory(sources), scratch / "xdg/velmor");
}

}  // namespace
}  // namespace velmor::app
