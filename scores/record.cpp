// The six-record rule, the worst entry and the stable ordering of a level's table.
#include "scores/record.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "scores/score_file.h"

namespace velmor::scores {

std::string RecordName(std::string_view name) {
    std::string clean;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '*' || byte < 32 || byte == 127) {
            continue;
        }
        clean.push_back(ch);
        if (clean.size() == kRecordNameWidth) {
            break;
        }
    }
    return clean;
}

void MergeRecord(std::vector<std::string>& table, const std::string& record) {
    // The count as the record holds it, so that the comparison agrees with what is read back.
    const std::int32_t moves = RecordMoves(record);
    if (table.size() < kRecordsKept) {
        table.push_back(record);
    } else {
        // The worst count starts below any count a record can hold (its five characters read at
        // least -9999), so that the first entry is always taken as the worst so far.
        std::int32_t worst = -31999;
        std::size_t worstIndex = table.size();
        for (std::size_t j = 0; j < table.size(); ++j) {
            const std::int32_t count = RecordMoves(table[j]);
            if (count > worst) {
                worst = count;
                worstIndex = j;
            }
        }
        if (worstIndex < table.size() && worst > moves) {
            table[worstIndex] = record;
        }
    }

    // A stable sort orders the entries exactly as exchanging neighbours would, without the
    // quadratic time that a long section from an edited file would cost. Each count is read
    // once, not again for every comparison.
    std::vector<std::pair<std::int32_t, std::string>> counted;
    counted.reserve(table.size());
    for (std::string& entry : table) {
        counted.emplace_back(RecordMoves(entry), std::move(entry));
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = std::move(counted[i].second);
    }
}

void RecordResult(game::GameState& state, std::string_view name) {
    state.VictoryBanner = false;
    const std::string record = ScoreRecord(RecordName(name), state.Steps);
    MergeRecord(state.ScoreTable, record);
    state.UnsavedResults.push_back(game::GameState::UnsavedResult{state.ScoreLevel, record});
    UpdateScoreCount(state);
}

}  // namespace velmor::scores
