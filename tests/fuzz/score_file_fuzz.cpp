// Fuzzes the high-score file's round trip with everything that can happen to a save: any bytes are
// read as the file, a result is recorded, another game may save its own result first, the lock
// may be held, and the save may meet a failing call, a full disk, no room for a temporary file or
// the end of the process at any step, all chosen by the input. Whatever happened, the file reads
// as the old one or the new one; a later save stores the result and leaves a plain file; and every
// line that was read is still there, but for a worst record that a better result pushes out of a
// full table.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/text_lines.h"
#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/faulty_calls.h"

namespace {

using namespace velmor;
using fuzz::Check;

// The first bytes of an input choose what happens; the rest is the file.
struct Plan {
    std::uint8_t Level;       // the level game A records its result in
    std::uint8_t LevelCount;  // the number of levels of the level file
    std::int32_t Steps;       // game A's moves
    std::string Name;         // game A's player, two characters
    bool OtherGameFirst;      // game B records and saves a result of its own before A saves
    bool NoTempFile;          // no temporary file can be made: the save goes through the journal
    int NoTempError;
    enum class Fault { None, FailOneStep, Crash, FullDisk } FaultKind;
    bool LockHeld;            // a first save finds the lock held by another process
    std::uint8_t OtherLevel;  // the level game B records its result in
    int FaultStep;            // the step that fails, or the one the process ends before
    std::uint64_t DiskRoom;   // the bytes the disk can still take
    int FaultError;
};

constexpr std::size_t kPlanBytes = 9;

Plan ReadPlan(const std::uint8_t* data) {
    static constexpr std::array<int, 4> kNoTempErrors = {EACCES, EMFILE, ENOSPC, EDQUOT};
    static constexpr std::array<int, 4> kFaultErrors = {EIO, ENOSPC, EINTR, EACCES};
    const std::uint8_t mode = data[5];
    Plan plan{};
    plan.Level = data[0];
    plan.LevelCount = data[1];
    plan.Steps = data[2] * 400;
    plan.Name.assign(reinterpret_cast<const char*>(data + 3), 2);
    plan.OtherGameFirst = (mode & 0x01) != 0;
    plan.NoTempFile = (mode & 0x02) != 0;
    plan.FaultKind = static_cast<Plan::Fault>((mode >> 2) & 0x03);
    plan.LockHeld = (mode & 0x10) != 0;
    plan.NoTempError = kNoTempErrors[(mode >> 6) & 0x03];
    plan.OtherLevel = data[6];
    plan.FaultStep = data[7] % 48 + 1;
    plan.DiskRoom = data[7] * 3u;
    plan.FaultError = kFaultErrors[data[8] & 0x03];
    return plan;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file as the game reads it at a start.
std::vector<std::string> LinesAsRead(const std::string& path) {
    game::GameState state;
    Check(!scores::ReadScoreFile(state, path).Refused());
    return state.ScoreLines;
}

std::vector<std::string> Section(std::vector<std::string> lines, std::uint8_t level) {
    game::GameState state;
    state.ScoreLines = std::move(lines);
    state.ScoreLevel = level;
    scores::LoadScoreTable(state);
    return state.ScoreTable;
}

bool Holds(const std::vector<std::string>& table, const std::string& record) {
    return std::find(table.begin(), table.end(), record) != table.end();
}

// A game that read the file at its start and then recorded a result.
game::GameState GameWithResult(const std::string& path, std::uint8_t levelCount, std::uint8_t level, std::int32_t steps,
                               const std::string& name) {
    game::GameState state;
    Check(!scores::ReadScoreFile(state, path).Refused());
    state.LevelCount = levelCount;
    state.ScoreLevel = level;
    scores::LoadScoreTable(state);
    state.Steps = steps;
    scores::RecordResult(state, name);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const velmor::testing::ScratchDir folder("fuzz", fuzz::FastFolder());
    static const std::string path = (folder.Path() / scores::kScoreFileName).string();
    if (size < kPlanBytes) return 0;
    const Plan plan = ReadPlan(data);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + kPlanBytes), static_cast<std::streamsize>(size - kPlanBytes));
    }
    // Flushes are left out throughout: only the process stops here, never the machine.
    velmor::testing::FaultyCalls calls;
    const velmor::testing::InstalledCalls installed(calls);

    const std::vector<std::string> read = LinesAsRead(path);
    // What the input holds behind its end-of-text mark, which every save keeps as it stands; an
    // unfinished journal's opening (the mark and the journal's tag) ends it.
    std::string tail(reinterpret_cast<const char*>(data + kPlanBytes), size - kPlanBytes);
    tail.resize(std::min(tail.size(), tail.find(std::string("\x1A\0Journal", 9))));
    tail.erase(0, std::min(tail.size(), tail.find('\x1A')));
    game::GameState a = GameWithResult(path, plan.LevelCount, plan.Level, plan.Steps, plan.Name);
    const std::string recordA = scores::ScoreRecord(scores::RecordName(plan.Name), plan.Steps);

    // Another game that started with the same file saves its result first.
    const std::int32_t stepsB = plan.Steps / 2 + 7;
    const std::string recordB = scores::ScoreRecord("B", stepsB);
    const bool fullForB = plan.OtherGameFirst && Section(read, plan.OtherLevel).size() >= scores::kRecordsKept;
    if (plan.OtherGameFirst) {
        game::GameState b = GameWithResult(path, plan.LevelCount, plan.OtherLevel, stepsB, "B");
        Check(scores::SaveScoreFile(b, path).Saved);
    }
    const std::string beforeBytes = Bytes(path);
    const std::vector<std::string> before = LinesAsRead(path);
    const bool fullForA = Section(before, plan.Level).size() >= scores::kRecordsKept;

    if (plan.LockHeld) {
        const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        Check(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        const scores::SaveOutcome busy = scores::SaveScoreFile(a, path, std::chrono::milliseconds(0));
        ::close(lock);
        Check(!busy.Saved && busy.Busy && Bytes(path) == beforeBytes);
    }

    calls.NoTempFile = plan.NoTempFile ? plan.NoTempError : 0;
    switch (plan.FaultKind) {
        case Plan::Fault::None: break;
        case Plan::Fault::FailOneStep:
            calls.FailAtStep = plan.FaultStep;
            calls.FailError = plan.FaultError;
            break;
        case Plan::Fault::Crash: calls.StopAtStep = plan.FaultStep; break;
        case Plan::Fault::FullDisk: calls.DiskRoom = plan.DiskRoom; break;
    }
    const scores::SaveOutcome outcome = scores::SaveScoreFile(a, path);
    calls.Heal();
    const std::vector<std::string> written = a.ScoreLines;
    for (const std::string& line : written) Check(line.size() <= scores::kScoreLineCapacity);

    // The file as the next start reads it: the new one after a save, the old one after a failure
    // (a failure never changes it), either after the end of the process.
    const std::vector<std::string> now = LinesAsRead(path);
    if (outcome.Saved) {
        Check(now == written && a.UnsavedResults.empty());
    } else if (plan.FaultKind == Plan::Fault::Crash) {
        Check(now == before || now == written);
    } else {
        Check(now == before && !outcome.Busy && !a.UnsavedResults.empty());
    }

    // A later save stores the result and leaves a plain file of exactly these lines, followed by
    // whatever the input held from its first Ctrl-Z on, and nothing beside it.
    if (!outcome.Saved) Check(scores::SaveScoreFile(a, path).Saved);
    Check(a.UnsavedResults.empty());
    const std::vector<std::string>& saved = a.ScoreLines;
    Check(Bytes(path) == scores::ScoreFileText(saved) + tail);
    Check(game::SplitTextLines(Bytes(path)) == saved);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        Check(name == scores::kScoreFileName);
    }

    // Every line read is still there; missing are at most the worst records of full tables that
    // the two results pushed out, each worse than the result that pushed it.
    std::vector<std::string> readSorted = read;
    std::vector<std::string> savedSorted = saved;
    std::sort(readSorted.begin(), readSorted.end());
    std::sort(savedSorted.begin(), savedSorted.end());
    std::vector<std::string> missing;
    std::set_difference(readSorted.begin(), readSorted.end(), savedSorted.begin(), savedSorted.end(),
                        std::back_inserter(missing));
    const std::size_t pushes = (fullForA && plan.Level >= 1 ? 1 : 0) + (fullForB && plan.OtherLevel >= 1 ? 1 : 0);
    Check(missing.size() <= pushes);
    const std::int32_t best =
        std::min(scores::RecordMoves(recordA),
                 plan.OtherGameFirst ? scores::RecordMoves(recordB) : scores::RecordMoves(recordA));
    for (const std::string& line : missing) Check(scores::RecordMoves(line) > best);

    // Each new record stands in its level's table unless a full table held only better results.
    if (plan.Level >= 1 && !fullForA) Check(Holds(Section(saved, plan.Level), recordA));
    if (plan.OtherGameFirst && plan.OtherLevel >= 1 && !fullForB) {
        const bool pushedByA = plan.OtherLevel == plan.Level && fullForA;
        if (!pushedByA) Check(Holds(Section(saved, plan.OtherLevel), recordB));
    }
    return 0;
}
