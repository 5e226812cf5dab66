// Fuzzes the high-score file's round trip: any bytes are read as the file, a result is recorded
// and saved in a scratch folder, and the file read back must hold every line that was read,
// but for the one worst record that a better result may push out of a full table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "game/text_lines.h"
#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmor;
    using fuzz::Check;
    static const velmor::testing::ScratchDir folder("fuzz", fuzz::FastFolder());
    static const std::string path = (folder.Path() / scores::kScoreFileName).string();
    // Three bytes choose the level, the number of levels and the move count; two more the name.
    if (size < 5) return 0;
    const std::uint8_t level = data[0];
    const std::uint8_t levelCount = data[1];
    const std::int32_t steps = data[2] * 400;
    const std::string name(reinterpret_cast<const char*>(data + 3), 2);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 5), static_cast<std::streamsize>(size - 5));
    }

    game::GameState state;
    Check(!scores::ReadScoreFile(state, path).Refused());
    const std::vector<std::string> read = state.ScoreLines;
    state.LevelCount = levelCount;
    state.ScoreLevel = level;
    scores::LoadScoreTable(state);
    const std::size_t tableBefore = state.ScoreTable.size();
    state.Steps = steps;
    scores::RecordResult(state, name);
    const scores::SaveOutcome outcome = scores::SaveScoreFile(state, path);
    Check(outcome.Saved);
    Check(state.UnsavedResults.empty());

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> saved = game::SplitTextLines(bytes);
    Check(saved == state.ScoreLines);
    for (const std::string& line : saved) Check(line.size() <= scores::kScoreLineCapacity);

    // Every line read is still there; at most one record of a full table is missing, the one
    // that the new result replaced.
    std::vector<std::string> before = read;
    std::vector<std::string> after = saved;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> missing;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(missing));
    if (!missing.empty()) {
        Check(missing.size() == 1 && level >= 1 && tableBefore >= scores::kRecordsKept);
        Check(scores::RecordMoves(missing[0]) > scores::RecordMoves(scores::ScoreRecord("", steps)));
    }
    // The new record stands in its level's table unless a full table held only better results.
    state.ScoreLevel = level;
    scores::LoadScoreTable(state);
    if (level >= 1 && tableBefore < scores::kRecordsKept) {
        const std::string record = scores::ScoreRecord(scores::RecordName(name), steps);
        bool there = false;
        for (const std::string& entry : state.ScoreTable) there = there || entry == record;
        Check(there);
    }
    return 0;
}
