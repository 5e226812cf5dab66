// Choosing the game directory: the folder the game starts in, --dir, and the per-user folder
// filled from the installed data without ever touching the player's high scores.
#include "app/game_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "scores/record.h"
#include "scores/safe_replace.h"
#include "scores/score_file.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/scratch_dir.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;

using velmor::testing::FaultyCalls;
using velmor::testing::InstalledCalls;
using velmor::testing::ReadBytes;
using velmor::testing::RunInChild;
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

// Puts a link to a file of the player's at the level file's name while its copy is being made,
// as someone who may write the folder could.
class LinkPlanter : public scores::FileSystemCalls {
public:
    fs::path Victim;
    int Planted = 0;
    int MakeTemp(char* pattern) override {
        const fs::path temp(pattern);
        if (Planted == 0 && temp.filename().string().rfind("DAZODAR.TXT.tmp.", 0) == 0) {
            fs::create_symlink(Victim, temp.parent_path() / "DAZODAR.TXT");
            ++Planted;
        }
        return FileSystemCalls::MakeTemp(pattern);
    }
};

TEST(GameDirectory, ACopyIsNeverWrittenThroughALinkThatAppearsAtItsName) {
    ScratchDir scratch{"gamedir"};
    const fs::path data = MakeData(scratch);
    LinkPlanter calls;
    calls.Victim = scratch.Path() / "notes.txt";
    Write(calls.Victim, "private notes");
    FillReport report;
    {
        const InstalledCalls installed(calls);
        report = FillGameDirectory(scratch.Path() / "velmor", data);
    }
    EXPECT_EQ(calls.Planted, 1);
    EXPECT_EQ(report.Copied.size(), 3u);
    EXPECT_EQ(ReadBytes(calls.Victim), "private notes");
    EXPECT_FALSE(fs::is_symlink(scratch.Path() / "velmor/DAZODAR.TXT"));
    EXPECT_EQ(ReadBytes(scratch.Path() / "velmor/DAZODAR.TXT"), "levels\r\n");
}

// Every data file in the folder is the installed one, whole, and nothing else is left but the
// fill's record and, where `temporary` allows, the temporary files of copies cut short.
void ExpectWholeFilesOnly(const fs::path& dir, const fs::path& data, bool temporary = false) {
    for (const std::string& name : GameFiles(dir)) {
        if (temporary && name.find(".tmp.") != std::string::npos) continue;
        ASSERT_TRUE(fs::exists(data / name)) << "left behind: " << name;
        EXPECT_EQ(ReadBytes(dir / name), ReadBytes(data / name)) << name;
    }
}

TEST(GameDirectory, AFailureAtEveryStepOfAFillIsReportedAsWhatItIsAndLeavesOnlyWholeFiles) {
    const struct {
        int error;
        std::string says;
    } cases[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk quota is used up"},
        {EIO, std::strerror(EIO)},
        {EACCES, std::strerror(EACCES)},
    };
    for (const auto& c : cases) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(c.says + " at step " + std::to_string(step));
            ScratchDir scratch{"gamedir"};
            const fs::path data = MakeData(scratch);
            const fs::path dir = scratch.Path() / "velmor";
            FaultyCalls calls;
            calls.FailAtStep = step;
            calls.FailError = c.error;
            bool failed = false;
            {
                const InstalledCalls installed(calls);
                try {
                    FillGameDirectory(dir, data);
                } catch (const GameDirectoryError& e) {
                    failed = true;
                    const std::string text = e.what();
                    EXPECT_NE(text.find(c.says), std::string::npos) << text;
                    EXPECT_NE(text.find(dir.string()), std::string::npos) << text;
                }
            }
            ExpectWholeFilesOnly(dir, data);
            // The next start completes the folder and leaves nothing behind.
            FillGameDirectory(dir, data);
            EXPECT_EQ(GameFiles(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
            ExpectWholeFilesOnly(dir, data);
            if (calls.Steps < step) {
                EXPECT_FALSE(failed);
                break;
            }
            ASSERT_LT(step, 200) << "the fill never ends";
        }
    }
}

TEST(GameDirectory, AFillKilledAtEveryStepLeavesOnlyWholeFilesAndTheNextCompletesIt) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        ScratchDir scratch{"gamedir"};
        const fs::path data = MakeData(scratch);
        const fs::path dir = scratch.Path() / "velmor";
        FaultyCalls calls;
        const InstalledCalls installed(calls);
        const int status = RunInChild([&] {
            calls.KillAtStep = step;
            FillGameDirectory(dir, data);
            return 0;
        });
        ExpectWholeFilesOnly(dir, data, true);
        calls.Heal();
        FillGameDirectory(dir, data);
        ExpectWholeFilesOnly(dir, data, true);
        // A copy of the score file cut short is left to the next save of the scores, which alone
        // knows that no game is saving them just now.
        game::GameState state;
        const std::string scoreFile = (dir / scores::kScoreFileName).string();
        scores::ReadScoreFile(state, scoreFile);
        state.LevelCount = 1;
        state.ScoreLevel = 1;
        scores::LoadScoreTable(state);
        state.Steps = 5;
        scores::RecordResult(state, "Ann");
        ASSERT_TRUE(scores::SaveScoreFile(state, scoreFile).Saved);
        EXPECT_EQ(GameFiles(dir), (std::vector<std::string>{"DAZODAR.TXT", "VELMORRES.TXT", "ab00.bmp"}));
        if (status == 0) break;
        ASSERT_EQ(status, 128 + SIGKILL);
        ASSERT_LT(step, 200) << "the fill never ends";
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
