// Choosing the game directory: the folder the game starts in, --dir, and the per-user folder
// filled from the installed data without ever touching the player's high scores.
#include "app/game_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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

// The names in a filled folder less the fill's record and its lock, which every fill keeps there.
std::vector<std::string> GameFiles(const fs::path& dir) {
    std::vector<std::string> names = Names(dir);
    std::erase_if(names, [](const std::string& name) { return name.rfind(kInstalledRecordName, 0) == 0; });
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
    EXPECT_EQ(FillGameDirectory(dir, data).Copied.size(), 3u);
    EXPECT_EQ(GameFiles(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_EQ(ReadBytes(dir / "ab00.bmp"), "BM picture");
    // Nothing has changed: nothing is copied.
    EXPECT_TRUE(FillGameDirectory(dir, data).Copied.empty());

    // The player's results are kept; a lost data file comes back; a new one is added.
    Write(dir / "VELMORRES.TXT", "*\r\nAlice        7\r\n");
    fs::remove(dir / "ab00.bmp");
    Write(data / "ab01.bmp", "BM another");
    Write(dir / "notes.txt", "the player's own file");
    EXPECT_EQ(FillGameDirectory(dir, data).Copied, (std::vector<std::string>{"ab00.bmp", "ab01.bmp"}));
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\nAlice        7\r\n");
    EXPECT_EQ(ReadBytes(dir / "ab00.bmp"), "BM picture");
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the player's own file");
    // No half-copied file is left beside the real ones.
    EXPECT_EQ(GameFiles(dir),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp", "ab01.bmp", "notes.txt"}));

    // A lost score file is replaced by the empty table.
    fs::remove(dir / "VELMORRES.TXT");
    EXPECT_EQ(FillGameDirectory(dir, data).Copied, (std::vector<std::string>{"VELMORRES.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\n");
}

TEST(GameDirectory, AFolderThatCannotBeMadeOrFilledIsAnErrorNamingIt) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    Write(scratch.Path() / "plain-file", "not a folder");
    const fs::path nowhere = scratch.Path() / "nowhere";
    fs::create_symlink(nowhere, scratch.Path() / "dangling");
    fs::create_symlink(scratch.Path() / "plain-file", scratch.Path() / "to-a-file");
    const struct {
        fs::path dir;
        std::string named;
        std::string says;  // the problem, where it has words of the game's own
    } cases[] = {
        // The folder would have to be made inside a file.
        {scratch.Path() / "plain-file/velmor", (scratch.Path() / "plain-file/velmor").string(), ""},
        // A folder stands where a data file must go.
        {scratch.Path() / "blocked", (scratch.Path() / "blocked/ab00.bmp").string(), ""},
        // A link that leads nowhere stands at the folder's name, or at its parent's.
        {scratch.Path() / "dangling", (scratch.Path() / "dangling").string(),
         "is a link to " + nowhere.string() + ", which does not exist"},
        {scratch.Path() / "dangling/velmor", (scratch.Path() / "dangling").string(),
         "is a link to " + nowhere.string() + ", which does not exist"},
        {scratch.Path() / "to-a-file", (scratch.Path() / "to-a-file").string(), ", which is not a folder"},
    };
    fs::create_directories(scratch.Path() / "blocked/ab00.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        try {
            FillGameDirectory(c.dir, data);
            ADD_FAILURE() << "filling " << c.dir << " must fail";
        } catch (const GameDirectoryError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
            EXPECT_GT(text.size(), c.named.size() + 20) << "the problem is said too: " << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_EQ(text.find("File exists"), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(fs::exists(nowhere));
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
    EXPECT_EQ(ChooseGameDirectory(sources).Path, sources.CurrentDir);
    EXPECT_EQ(Names(sources.CurrentDir), (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_FALSE(fs::exists(scratch.Path() / "xdg/velmor"));
}

TEST_F(GameDirectoryChoice, ElsewhereThePerUserFolderIsFilledAndChosen) {
    EXPECT_EQ(ChooseGameDirectory(sources).Path, scratch.Path() / "xdg/velmor");
    EXPECT_EQ(GameFiles(scratch.Path() / "xdg/velmor"),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_TRUE(Names(sources.CurrentDir).empty());

    sources.XdgDataHome.reset();
    EXPECT_EQ(ChooseGameDirectory(sources).Path, scratch.Path() / "home/.local/share/velmor");
}

TEST_F(GameDirectoryChoice, DirNamesTheFolderAndFillsItOnlyWhenItHoldsNoLevelFile) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "levels of the start folder");
    sources.ExplicitDir = scratch.Path() / "chosen";
    EXPECT_EQ(ChooseGameDirectory(sources).Path, scratch.Path() / "chosen");
    EXPECT_EQ(GameFiles(scratch.Path() / "chosen"),
              (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));

    // Once it holds a level file, it is the player's folder and stays as it is.
    Write(scratch.Path() / "chosen/DAZODAR.TXT", "edited levels");
    fs::remove(scratch.Path() / "chosen/ab00.bmp");
    EXPECT_EQ(ChooseGameDirectory(sources).Path, scratch.Path() / "chosen");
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
    EXPECT_EQ(ChooseGameDirectory(sources).Path, scratch.Path() / "xdg/velmor");
}

// The fill of a folder that has been filled before, as the player and new installations change it.
class Refill : public ::testing::Test {
protected:
    Refill() {
        data = MakeData(scratch);
        dir = scratch.Path() / "home/velmor";
        FillGameDirectory(dir, data);
    }
    // A new installation of a file: other bytes, and a time later than any copy's.
    void Install(const std::string& name, const std::string& text) {
        Write(data / name, text);
        fs::last_write_time(data / name, fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    ScratchDir scratch{"gamedir"};
    fs::path data;
    fs::path dir;
};

TEST_F(Refill, ThePlayersChangedFileIsKeptAndToldOnceAndAnOldInstallationsCopyIsReplaced) {
    Write(dir / "DAZODAR.TXT", "my own levels");
    FillReport report = FillGameDirectory(dir, data);
    EXPECT_TRUE(report.Copied.empty());
    EXPECT_EQ(report.Kept, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_EQ(report.NotYetTold, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "my own levels");

    // Told once: the next start keeps it without a word.
    report = FillGameDirectory(dir, data);
    EXPECT_EQ(report.Kept, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_TRUE(report.NotYetTold.empty());

    // A new installation replaces the copies the fill made and the player left alone, and the
    // player hears again about the file they keep instead of the new one.
    Install("ab00.bmp", "BM new picture");
    Install("DAZODAR.TXT", "new levels\r\n");
    report = FillGameDirectory(dir, data);
    EXPECT_EQ(report.Copied, (std::vector<std::string>{"ab00.bmp"}));
    EXPECT_EQ(report.NotYetTold, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "ab00.bmp"), "BM new picture");
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "my own levels");

    // --reset-data puts the installed files back, and never the score file over the player's.
    Write(dir / "VELMORRES.TXT", "*\r\nAlice        7\r\n");
    report = FillGameDirectory(dir, data, FillMode::PutInstalledBack);
    EXPECT_EQ(report.Copied, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_TRUE(report.Kept.empty());
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "new levels\r\n");
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\nAlice        7\r\n");

    // Once it is the installed file again, it is the fill's copy: a later installation replaces
    // it, and a later change of the player's is theirs again.
    Install("DAZODAR.TXT", "newer levels\r\n");
    EXPECT_EQ(FillGameDirectory(dir, data).Copied, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "newer levels\r\n");
}

TEST_F(Refill, WithoutARecordAFileNewerThanTheInstalledOneIsThePlayers) {
    fs::remove(dir / kInstalledRecordName);
    const auto installed = fs::last_write_time(data / "DAZODAR.TXT");
    Write(dir / "DAZODAR.TXT", "edited after the installation");
    fs::last_write_time(dir / "DAZODAR.TXT", installed + std::chrono::minutes(5));
    Write(dir / "ab00.bmp", "BM copy of an older installation");
    fs::last_write_time(dir / "ab00.bmp", installed - std::chrono::hours(24));

    const FillReport report = FillGameDirectory(dir, data);
    EXPECT_EQ(report.Copied, (std::vector<std::string>{"ab00.bmp"}));
    EXPECT_EQ(report.NotYetTold, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "edited after the installation");
    EXPECT_EQ(ReadBytes(dir / "ab00.bmp"), "BM picture");
    // The record is made again and remembers that the player was told.
    EXPECT_TRUE(FillGameDirectory(dir, data).NotYetTold.empty());
}

TEST_F(Refill, ALinkThePlayerPutThereIsTheirsAndIsNeverWrittenThrough) {
    Write(scratch.Path() / "my-levels.txt", "levels of my own");
    fs::remove(dir / "DAZODAR.TXT");
    fs::create_symlink(scratch.Path() / "my-levels.txt", dir / "DAZODAR.TXT");
    EXPECT_EQ(FillGameDirectory(dir, data).Kept, (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_TRUE(fs::is_symlink(dir / "DAZODAR.TXT"));
    // Putting the installed file back replaces the link, not the file it points to.
    EXPECT_EQ(FillGameDirectory(dir, data, FillMode::PutInstalledBack).Copied,
              (std::vector<std::string>{"DAZODAR.TXT"}));
    EXPECT_FALSE(fs::is_symlink(dir / "DAZODAR.TXT"));
    EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "levels\r\n");
    EXPECT_EQ(ReadBytes(scratch.Path() / "my-levels.txt"), "levels of my own");
}

// Restores the process's umask when it goes.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(GameDirectory, CopiesTakeThePermissionsTheUmaskAllows) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    // Installed files are readable by all and writable by their owner only.
    for (const char* name : {"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}) {
        fs::permissions(data / name, fs::perms(0644));
    }
    const struct {
        mode_t umask;
        fs::perms expected;
    } cases[] = {{002, fs::perms(0664)}, {022, fs::perms(0644)}, {077, fs::perms(0600)}};
    for (const auto& c : cases) {
        const fs::path dir = scratch.Path() / ("umask-" + std::to_string(c.umask));
        {
            const UmaskScope mask(c.umask);
            FillGameDirectory(dir, data);
        }
        for (const char* name : {"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}) {
            EXPECT_EQ(fs::status(dir / name).permissions(), c.expected)
                << name << " with umask 0" << std::oct << c.umask;
        }
    }
}

TEST(GameDirectory, AKilledFillsPartialFilesAreRemovedByTheNextAndLinksNeverFollowed) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    const fs::path dir = scratch.Path() / "velmor";
    Write(dir / ".ab00.bmp.partial-4242", "BM half a pic");
    Write(dir / ".DAZODAR.TXT.partial-x7Yz0q", "lev");
    const fs::path victim = scratch.Path() / "notes.txt";
    Write(victim, "private notes");
    fs::create_symlink(victim, dir / ".VELMORRES.TXT.partial-31337");
    fs::create_directories(dir / ".folder.partial-1");  // a folder is no partial file of ours

    FillGameDirectory(dir, data);
    EXPECT_EQ(GameFiles(dir),
              (std::vector<std::string>{".folder.partial-1", "DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
    EXPECT_EQ(ReadBytes(victim), "private notes");
    EXPECT_EQ(ReadBytes(dir / "VELMORRES.TXT"), "*\r\n");
}

// A link that someone puts at the name of the level file's partial file just before it is made.
fs::path victimFile;
int linksPlanted = 0;
int PlantLink(FillStep step, const fs::path& file) {
    if (step == FillStep::Create && linksPlanted == 0 &&
        file.filename().string().find("DAZODAR.TXT") != std::string::npos) {
        fs::create_symlink(victimFile, file);
        ++linksPlanted;
    }
    return 0;
}

TEST(GameDirectory, APartialFileIsMadeAfreshAndNeverThroughALinkAtItsName) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    victimFile = scratch.Path() / "notes.txt";
    Write(victimFile, "private notes");
    SetFillStepHook(PlantLink);
    const FillReport report = FillGameDirectory(scratch.Path() / "velmor", data);
    SetFillStepHook(nullptr);
    EXPECT_EQ(linksPlanted, 1);
    EXPECT_EQ(report.Copied.size(), 3u);
    EXPECT_EQ(ReadBytes(victimFile), "private notes");
    EXPECT_EQ(ReadBytes(scratch.Path() / "velmor/DAZODAR.TXT"), "levels\r\n");
}

// The step, the file and the error of a failure the next fill meets.
FillStep failingStep;
int failingError;
int FailOnPicture(FillStep step, const fs::path& file) {
    return step == failingStep && file.filename().string().find("ab00.bmp") != std::string::npos ? failingError : 0;
}

TEST(GameDirectory, AFailedCopyIsReportedAsWhatItIsAndLeavesNoPartialFile) {
    const struct {
        FillStep step;
        int error;
        std::string says;
    } cases[] = {
        {FillStep::Create, ENOSPC, "the disk is full"}, {FillStep::Write, ENOSPC, "the disk is full"},
        {FillStep::Flush, ENOSPC, "the disk is full"},  {FillStep::Write, EDQUOT, "the disk quota is used up"},
        {FillStep::Write, EIO, std::strerror(EIO)},     {FillStep::Rename, EACCES, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        ScratchDir scratch{"gamedir"};
        const fs::path data = MakeData(scratch);
        const fs::path dir = scratch.Path() / "velmor";
        failingStep = c.step;
        failingError = c.error;
        SetFillStepHook(FailOnPicture);
        try {
            FillGameDirectory(dir, data);
            ADD_FAILURE() << c.says << ": the fill must fail";
        } catch (const GameDirectoryError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find((dir / "ab00.bmp").string()), std::string::npos) << text;
        }
        SetFillStepHook(nullptr);
        // The files before it are whole and the picture is not there at all.
        EXPECT_EQ(GameFiles(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT"})) << c.says;
        EXPECT_EQ(ReadBytes(dir / "DAZODAR.TXT"), "levels\r\n");
        // The next start completes the folder.
        EXPECT_EQ(FillGameDirectory(dir, data).Copied, (std::vector<std::string>{"ab00.bmp"}));
    }
}

TEST_F(GameDirectoryChoice, ResetDataFillsTheFolderTheGameFillsWhateverTheCurrentOneHolds) {
    Write(sources.CurrentDir / "DAZODAR.TXT", "levels of the start folder");
    const fs::path userDir = scratch.Path() / "xdg/velmor";
    Write(userDir / "DAZODAR.TXT", "my levels");
    Write(userDir / "VELMORRES.TXT", "*\r\nAlice        7\r\n");
    const ChosenGameDirectory reset = ResetGameDirectory(sources);
    EXPECT_EQ(reset.Path, userDir);
    EXPECT_EQ(reset.Fill.Copied, (std::vector<std::string>{"DAZODAR.TXT", "ab00.bmp"}));
    EXPECT_EQ(ReadBytes(userDir / "DAZODAR.TXT"), "levels\r\n");
    EXPECT_EQ(ReadBytes(userDir / "VELMORRES.TXT"), "*\r\nAlice        7\r\n");
    EXPECT_EQ(ReadBytes(sources.CurrentDir / "DAZODAR.TXT"), "levels of the start folder");

    sources.ExplicitDir = scratch.Path() / "chosen";
    Write(scratch.Path() / "chosen/DAZODAR.TXT", "edited levels");
    EXPECT_EQ(ResetGameDirectory(sources).Path, scratch.Path() / "chosen");
    EXPECT_EQ(ReadBytes(scratch.Path() / "chosen/DAZODAR.TXT"), "levels\r\n");

    sources.DataDirCandidates = {scratch.Path() / "nowhere"};
    EXPECT_THROW(ResetGameDirectory(sources), GameDirectoryError);
}

TEST(GameDirectory, TheNoticeNamesTheFilesTheFolderAndTheWayBack) {
    const std::string one = PlayersFilesNotice("/home/p/velmor", {"DAZODAR.TXT"});
    EXPECT_NE(one.find("your own DAZODAR.TXT from /home/p/velmor"), std::string::npos) << one;
    EXPECT_NE(one.find("velmor --reset-data"), std::string::npos) << one;
    const std::string three = PlayersFilesNotice("/d", {"ab00.bmp", "ab01.bmp", "DAZODAR.TXT"});
    EXPECT_NE(three.find("ab00.bmp, ab01.bmp and DAZODAR.TXT"), std::string::npos) << three;
}

}  // namespace
}  // namespace velmor::app
