// The words the page's live region says: built from the game's state alone, so that they follow
// every command, the keyboard's, the mouse's and the touch screen's alike.
#include "app/spoken_state.h"

#include <cstdlib>
#include <string_view>

#include "app/game_form.h"
#include "game/atom_kinds.h"
#include "game/game_state.h"
#include "game/level_table.h"
#include "platform/text_codec.h"

namespace velmor::app {
namespace {

// Builds the spoken text by taking the first case that applies: the victory screen, a solution
// being played back, the high-score panel, and otherwise the board with its cursor cell. The
// helpers each word one part, a level's name, a step count, a score line or a cell, and
// SpokenState joins them. Level names and players' names are converted from code page 1251 to
// UTF-8 on the way; nothing here changes the form.
std::string LevelName(int level) {
    const game::LevelEntry* entry = game::LevelEntryOf(level);
    if (entry == nullptr) {
        return {};
    }
    std::string name = entry->UpperName != nullptr ? std::string(entry->UpperName) + " " : std::string();
    name += entry->LowerName != nullptr ? entry->LowerName : "";
    // The panel numbers its names ("1.WATER"); the sentence has told the number already.
    const std::size_t dot = name.find('.');
    // Only a dot at index 0 to 2 counts as the end of a number: "1.WATER" has it at 1 and becomes
    // "WATER", while a later dot stays in the name.
    if (dot != std::string::npos && dot < 3) {
        name.erase(0, dot + 1);
    }
    return platform::Cp1251ToUtf8(name);
}

std::string Steps(std::int32_t steps) { return std::to_string(steps) + (steps == 1 ? " step" : " steps"); }

// A high-score line: the name in its first ten characters, the count in the five after them.
std::string Record(const std::string& line) {
    // Cut before the conversion, while one character is still one byte; in UTF-8 ten bytes could
    // hold fewer letters.
    std::string name = line.substr(0, 10);
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    // The length test keeps the offset inside the line. "ANNA" padded to ten characters and
    // followed by "   23" is told as "ANNA, 23 steps"; a line with no count gives 0.
    const long moves = line.size() > 10 ? std::strtol(line.c_str() + 10, nullptr, 10) : 0;
    return platform::Cp1251ToUtf8(name.empty() ? std::string("(no name)") : name) + ", " +
           Steps(static_cast<std::int32_t>(moves));
}

std::string Cell(const game::GameState& state) {
    const std::uint8_t code = game::BoardCell(state, state.CursorRow, state.CursorCol);
    std::string text =
        "Cursor at row " + std::to_string(state.CursorRow) + ", column " + std::to_string(state.CursorCol) + ": ";
    if (code == game::kFloor) {
        return text + "floor.";
    }
    if (code == game::kWall) {
        return text + "wall.";
    }
    const game::AtomKind* kind = game::FindAtomKind(code);
    text += kind != nullptr ? std::string(kind->Description) : std::string("an atom");
    // Floor and wall have returned by now, so "picked up" is said only of an atom.
    return text + (state.Selected == 1 ? ", picked up." : ".");
}

}  // namespace

std::string SpokenState(const TGameForm& form) {
    const game::GameState& state = form.State;
    const std::string level = "Level " + std::to_string(state.Level);
    const std::string name = LevelName(state.Level);
    const std::string titled = name.empty() ? level : level + ", " + name;
    // The first line of the table is told as the record, so this relies on the table's order; an
    // empty table adds nothing.
    const std::string best =
        state.ScoreTable.empty() ? std::string() : " Record: " + Record(state.ScoreTable.front()) + ".";
    if (state.VictoryShown == 1) {
        return "Victory! " + titled + " solved in " + Steps(state.Steps) + "." + best;
    }
    // The playback has its own board, so its level and move count are told in place of those in
    // the form's state.
    if (form.Screen == TGameForm::AdditionScreen::Playback && form.Playback) {
        return "Level " + std::to_string(form.Playback->Level()) + ". " + form.Playback->Line() + ".";
    }
    if (state.ScorePanelShown == 1) {
        // The panel's level is kept apart from the level in play, and the heading must name the
        // one whose table is listed.
        std::string text = "High scores of level " + std::to_string(state.ScoreLevel) + ":";
        if (state.ScoreTable.empty()) {
            return text + " none yet.";
        }
        for (std::size_t i = 0; i < state.ScoreTable.size(); ++i) {
            text += (i == 0 ? " " : "; ") + std::to_string(i + 1) + ". " + Record(state.ScoreTable[i]);
        }
        return text + ".";
    }
    std::string text = titled + ". " + Steps(state.Steps) + (state.Solved == 1 ? ", solved." : ".") + " " + Cell(state);
    if (state.ChosenLevel != state.Level) {
        text += " Chosen to start next: level " + std::to_string(state.ChosenLevel) + ".";
    }
    // The hint on show, in the strip's words.
    if (form.Hint.Stage > 0) {
        const std::string hint = form.StripMessage();
        text += " " + hint + (hint.back() == '.' ? "" : ".");
    }
    return text;
}

}  // namespace velmor::app
