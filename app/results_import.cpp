// The import goes through the same merge as a save that finds another game's results in the file:
// each record is an unsaved result of its level, so that the rule of best results decides what
// stays and nothing the file holds is dropped but by a better result.
#include "app/results_import.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_form.h"
#include "game/game_state.h"
#include "scores/progress_file.h"
#include "scores/score_file.h"

namespace velmor::app {

std::string ImportScoreFile(TGameForm& form, const std::string& path) {
    game::GameState& state = form.State;
    game::GameState incoming;
    incoming.LevelCount = state.LevelCount;
    const game::TextFileReport report = scores::ReadScoreFile(incoming, path);
    if (report.Refused()) {
        return "The high scores could not be read in: " + report.Problem + ".";
    }
    if (std::none_of(incoming.ScoreLines.begin(), incoming.ScoreLines.end(),
                     [](const std::string& line) { return scores::IsHeaderLine(line); })) {
        return "The file holds no high scores of Velmor.";
    }
    if (state.ScoreFileRefused) {
        return "The high scores of this game could not be read at its start, so none can be merged into them.";
    }
    // Each level's records that this game holds no equal of: a file exported from this very game
    // brings nothing twice.
    game::GameState mine = state;
    std::vector<game::GameState::UnsavedResult> imported;
    const int lastLevel = std::max<int>(state.LevelCount, 1);
    for (int level = 1; level <= lastLevel && level <= UINT8_MAX; ++level) {
        incoming.ScoreLevel = static_cast<std::uint8_t>(level);
        scores::LoadScoreTable(incoming);
        mine.ScoreLevel = static_cast<std::uint8_t>(level);
        scores::LoadScoreTable(mine);
        for (const std::string& record : incoming.ScoreTable) {
            if (record.empty() ||
                std::find(mine.ScoreTable.begin(), mine.ScoreTable.end(), record) != mine.ScoreTable.end()) {
                continue;
            }
            imported.push_back({static_cast<std::uint8_t>(level), record});
        }
    }
    if (imported.empty()) {
        return "Every record of the file is among this game's high scores already.";
    }
    mine.UnsavedResults = imported;
    state.ScoreLines = scores::MergedScoreLines(std::move(state.ScoreLines), mine);
    // They stay unsaved until a save stores them, so that a save that finds the file changed by
    // another game merges them into that file too.
    state.UnsavedResults.insert(state.UnsavedResults.end(), imported.begin(), imported.end());
    if (state.VictoryShown == 0) {
        if (state.ScorePanelShown == 0) {
            state.ScoreLevel = state.Level;
        }
        scores::LoadScoreTable(state);
        form.ShowScores();
    } else {
        scores::LoadScoreTable(state);
    }
    return std::to_string(imported.size()) + (imported.size() == 1 ? " record was" : " records were") +
           " merged into the high scores.";
}

namespace {

std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The whole file, or none when it cannot be read or is larger than any progress file the game
// writes.
std::optional<std::string> SmallFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
        if (text.size() > scores::kProgressBytesMax) return std::nullopt;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

}  // namespace

std::string ImportProgressFile(TGameForm& form, const std::string& path) {
    const std::string name(scores::kProgressFileName);
    if (!form.Additions) {
        return "This game keeps no progress, so none was merged.";
    }
    const std::optional<std::string> text = SmallFile(path);
    if (!text) {
        return "The progress could not be read in: the file " + name + " is unreadable or too large.";
    }
    const scores::ProgressParse parse = scores::ParseProgress(*text);
    if (parse.Problem) {
        return "The progress could not be read in: the file " + name + " " + *parse.Problem + ".";
    }
    const scores::Progress& incoming = parse.Read;
    if (incoming.LevelSet != form.SavedProgress.LevelSet) {
        return "The progress in the file belongs to another level file, so none of it was merged.";
    }
    for (const auto& [level, moves] : incoming.Solved) {
        if (level < 1 || level > form.State.LevelCount) {
            return "The progress could not be read in: the file " + name + " names level " + std::to_string(level) +
                   ", which the level file does not hold.";
        }
    }
    const int taken = form.MergeSolvedLevels(incoming);
    if (taken == 0) {
        return "Every solved level of the file is in this game's progress already.";
    }
    return std::to_string(taken) + (taken == 1 ? " solved level was" : " solved levels were") +
           " merged into the progress.";
}

std::string ImportResultsFile(TGameForm& form, const std::string& path) {
    if (BaseName(path) == scores::kProgressFileName) {
        return ImportProgressFile(form, path);
    }
    return ImportScoreFile(form, path);
}

}  // namespace velmor::app
