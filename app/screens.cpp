// The level list and the help: the screens of the game's additions, their keys and presses.
#include <algorithm>

#include "app/game_form.h"
#include "draw/level_list.h"
#include "game/level_table.h"

namespace velmor::app {
namespace {

// Builds the list's rows and offers afresh from the form's state. Both the drawing and the hit
// test of a mouse press call it, so a press is matched against the same content that was drawn.
draw::LevelListView ListView(const game::GameState& state, const scores::Progress& progress,
                             const std::map<int, int>& par, const std::map<int, std::vector<game::Move>>& optimal,
                             int chosen, const std::string& message) {
    draw::LevelListView view;
    view.Chosen = chosen;
    view.Message = message;
    // A solution is shown only once the player has won the level: the list gives no level away.
    if (progress.Solved.contains(chosen)) {
        view.OfferBest = true;
        view.OfferOptimal = optimal.contains(chosen);
    }
    for (int level = 1; level <= state.LevelCount; ++level) {
        draw::LevelListRow row;
        row.Level = level;
        // A table entry may have no upper name, and then the lower one stands alone. A level
        // outside the table is named by its number, so level 7 becomes "7.LEVEL".
        if (const game::LevelEntry* entry = game::LevelEntryOf(level)) {
            row.Name = entry->UpperName ? std::string(entry->UpperName) + " " + entry->LowerName : entry->LowerName;
        } else {
            row.Name = std::to_string(level) + ".LEVEL";
        }
        if (const auto solved = progress.Solved.find(level); solved != progress.Solved.end()) {
            row.Solved = true;
            // The player's best is the length of the stored solution, one entry a move.
            row.Best = static_cast<int>(solved->second.size());
            row.Hinted = progress.Hinted.count(level) > 0;
        }
        // Par is filled in for unsolved levels too: it gives away a number, not the moves.
        if (const auto known = par.find(level); known != par.end()) {
            row.Par = known->second;
        }
        row.InPlay = level == state.Level;
        view.Rows.push_back(std::move(row));
    }
    return view;
}

}  // namespace

// Searches forward from the level after the one in play and wraps round. With 5 levels and level 3
// in play it tries 4, 5, 1, 2 and lastly 3. If all are solved the level in play is returned, and
// with no levels the result is 1.
int TGameForm::NextUnsolvedLevel() const {
    const int count = State.LevelCount;
    for (int k = 1; k <= count; ++k) {
        const int level = (State.Level - 1 + k) % std::max(count, 1) + 1;
        if (!SavedProgress.Solved.contains(level)) return level;
    }
    return std::clamp<int>(State.Level, 1, std::max(count, 1));
}

// Preselects a level on each opening. Returning from a playback doesn't come through here, so the
// list then keeps its chosen level.
void TGameForm::OpenLevelList() {
    Screen = AdditionScreen::LevelList;
    ListChosen = NextUnsolvedLevel();
    listMessage_.clear();
    Edit1.SetVisible(false);
    DrawAdditionScreen();
}

void TGameForm::OpenHelp() {
    Screen = AdditionScreen::Help;
    Edit1.SetVisible(false);
    DrawAdditionScreen();
}

// Also serves when no playback exists: stopping and resetting then do nothing. The timer is
// stopped before the playback it steps through is destroyed.
void TGameForm::CloseAdditionScreen() {
    SetPlaybackRunning(false);
    Playback.reset();
    Screen = AdditionScreen::None;
    Edit1.SetVisible(true);
    ClearWindow();
    DrawBoard();
}

void TGameForm::DrawAdditionScreen() {
    if (Screen == AdditionScreen::LevelList) {
        draw::DrawLevelList(Canvas, ListView(State, SavedProgress, Par, ParSolutions, ListChosen, listMessage_));
    } else if (Screen == AdditionScreen::Help) {
        draw::DrawHelp(Canvas);
    } else if (Screen == AdditionScreen::Playback) {
        ClearWindow();
        DrawPlayback();
    }
}

void TGameForm::ScreenKeyDown(std::uint16_t key) {
    screenKeyTaken_ = true;
    if (Screen == AdditionScreen::Help) {
        CloseAdditionScreen();
        return;
    }
    if (Screen == AdditionScreen::Playback) {
        PlaybackKeyDown(key);
        return;
    }
    // At least 1, so that the clamp below has valid bounds even when no levels are loaded.
    const int count = std::max<int>(State.LevelCount, 1);
    int chosen = ListChosen;
    switch (key) {
        case game::kKeyUp: --chosen; break;
        case game::kKeyDown: ++chosen; break;
        case game::kKeyLeft: chosen -= draw::kListRowsPerColumn; break;
        case game::kKeyRight: chosen += draw::kListRowsPerColumn; break;
        case game::kKeyPgUp: chosen -= draw::kListPerPage; break;
        case game::kKeyPgDn: chosen += draw::kListPerPage; break;
        case game::kKeyEnter:
            // With no levels Enter does nothing and the list stays open. Otherwise the name field
            // is shown again here, because this way out bypasses CloseAdditionScreen.
            if (State.LevelCount > 0) {
                State.ChosenLevel = static_cast<std::uint8_t>(ListChosen);
                Screen = AdditionScreen::None;
                Edit1.SetVisible(true);
                StartLevel();
            }
            return;
        case game::kKeyEsc:
        case game::kKeyL: CloseAdditionScreen(); return;
        case game::kKeyS: OpenPlayback(SolutionPlayback::Kind::Optimal); return;
        case game::kKeyY: OpenPlayback(SolutionPlayback::Kind::Best); return;
        default: return;
    }
    // Steps past either end stop at the first or last level instead of wrapping: page up from
    // level 2 gives 1.
    ListChosen = std::clamp(chosen, 1, count);
    listMessage_.clear();
    DrawAdditionScreen();
}

void TGameForm::ScreenMouseDown(int x, int y) {
    if (Screen == AdditionScreen::Help) {
        CloseAdditionScreen();
        return;
    }
    if (Screen == AdditionScreen::Playback) {
        PlaybackMouseDown(x, y);
        return;
    }
    const draw::LevelListView view = ListView(State, SavedProgress, Par, ParSolutions, ListChosen, listMessage_);
    // The playback offers are tested before the rows, and a press on one leaves the chosen level
    // as it is.
    if (const auto offer = draw::PlaybackOfferAt(view, x, y)) {
        OpenPlayback(*offer == draw::PlaybackOffer::Optimal ? SolutionPlayback::Kind::Optimal
                                                            : SolutionPlayback::Kind::Best);
        return;
    }
    const auto level = draw::LevelAt(view, x, y);
    if (!level) {
        return;
    }
    // No time limit applies between presses, and the level preselected on opening counts as
    // chosen, so a single press on it starts it.
    if (*level == ListChosen) {
        // A second press on the chosen level starts it, as Enter does: a tap on a phone has no Enter.
        ScreenKeyDown(game::kKeyEnter);
        return;
    }
    ListChosen = *level;
    listMessage_.clear();
    DrawAdditionScreen();
}

}  // namespace velmor::app
