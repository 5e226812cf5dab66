// Builds the state line from GameState, the name box, the timer, the player and the error boxes.
#include "tools/headless/state_dump.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/text_codec.h"

namespace velmor::tools {

namespace {

// Cell codes are bytes; each is shown as the Unicode character of the same number, so that the
// rows read as the level file writes them and no byte is lost.
std::string BytesAsCharacters(const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

template <typename Grid>
nlohmann::ordered_json Rows(const Grid& grid, int rows, int width) {
    const int maxRows = static_cast<int>(grid.size()) - 1;
    const int maxCols = static_cast<int>(grid[0].size()) - 1;
    rows = std::clamp(rows, 0, maxRows);
    width = std::clamp(width, 0, maxCols);
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (int r = 1; r <= rows; ++r) {
        array.push_back(BytesAsCharacters(&grid[r][1], width));
    }
    return array;
}

nlohmann::ordered_json Cp1251Lines(const std::vector<std::string>& lines) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const std::string& line : lines) {
        array.push_back(platform::Cp1251ToUtf8(line));
    }
    return array;
}

}  // namespace

std::string StateJson(const app::TGameForm& form, const platform::HeadlessApplication& app) {
    const game::GameState& s = form.State;
    nlohmann::ordered_json j;
    j["Level"] = s.Level;
    j["ChosenLevel"] = s.ChosenLevel;
    j["LevelCount"] = s.LevelCount;
    j["BoardRows"] = s.BoardRows;
    j["BoardWidth"] = s.BoardWidth;
    j["MoleculeRows"] = s.MoleculeRows;
    j["MoleculeWidth"] = s.MoleculeWidth;
    j["Board"] = Rows(s.Board, s.BoardRows, s.BoardWidth);
    j["Molecule"] = Rows(s.Molecule, s.MoleculeRows, s.MoleculeWidth);
    j["CursorRow"] = s.CursorRow;
    j["CursorCol"] = s.CursorCol;
    j["Selected"] = s.Selected;
    j["Steps"] = s.Steps;
    j["Solved"] = s.Solved;
    j["KeyCode"] = s.KeyCode;
    j["TargetRow"] = s.TargetRow;
    j["TargetCol"] = s.TargetCol;
    j["VictoryBanner"] = s.VictoryBanner;
    j["ScorePanelShown"] = s.ScorePanelShown;
    j["VictoryShown"] = s.VictoryShown;
    j["TimerTicks"] = s.TimerTicks;
    j["CtrlHeld"] = s.CtrlHeld;
    j["NameCommitted"] = s.NameCommitted;
    j["ScoreLevel"] = s.ScoreLevel;
    j["ScoreCount"] = s.ScoreCount;
    j["ScoreTable"] = Cp1251Lines(s.ScoreTable);
    j["ScoreLines"] = Cp1251Lines(s.ScoreLines);
    j["DelayCount"] = s.DelayCount;
    j["StartDir"] = s.StartDir;

    // Which game is played: with its additions, or --classic without them.
    j["Mode"] = form.Additions ? "additions" : "classic";
    // The level's history: every step in its words, and how many of them are on the board.
    j["History"] = form.History.Words();
    j["HistoryDone"] = form.History.Done();
    using Screen = app::TGameForm::AdditionScreen;
    j["Screen"] = form.Screen == Screen::LevelList  ? "levels"
                  : form.Screen == Screen::Help     ? "help"
                  : form.Screen == Screen::Playback ? "playback"
                                                    : "board";
    j["ListChosen"] = form.ListChosen;
    // The par of the level in play, 0 when none is known.
    const auto par = form.Par.find(form.State.Level);
    j["Par"] = par == form.Par.end() ? 0 : par->second;
    // The solution played move by move, while its screen is up: which one, how many of its moves
    // stand on its board, whether it goes on by itself, and that board.
    if (form.Playback) {
        const app::SolutionPlayback& playback = *form.Playback;
        j["PlaybackOf"] = playback.What() == app::SolutionPlayback::Kind::Optimal ? "best solution" : "your best";
        j["PlaybackMove"] = playback.Shown();
        j["PlaybackMoves"] = playback.Count();
        j["PlaybackBoard"] = Rows(playback.Board().Board, playback.Board().BoardRows, playback.Board().BoardWidth);
    } else {
        j["PlaybackOf"] = "";
        j["PlaybackMove"] = 0;
        j["PlaybackMoves"] = 0;
        j["PlaybackBoard"] = nlohmann::ordered_json::array();
    }
    j["PlaybackRunning"] = form.PlaybackRunning();
    // The hint on show: how far it has been asked, and what it found once it has come.
    j["HintStage"] = form.Hint.Stage;
    if (form.Hint.Answer) {
        using Kind = draw::HintView::Kind;
        const draw::HintView& hint = *form.Hint.Answer;
        j["HintStatus"] = hint.What == Kind::Proven        ? "proven"
                          : hint.What == Kind::NotProven   ? "not proven"
                          : hint.What == Kind::NoWay       ? "no way"
                          : hint.What == Kind::Unavailable ? "unavailable"
                                                           : "not this level";
        j["HintMoves"] = hint.Moves;
        j["HintMove"] = hint.First ? game::FormatMove(*hint.First) : "";
    } else {
        j["HintStatus"] = form.Hint.Stage > 0 ? "thinking" : "";
        j["HintMoves"] = 0;
        j["HintMove"] = "";
    }
    j["StripMessage"] = form.StripMessage();
    j["Focus"] = form.FocusedControl() == &form.Edit1 ? "edit" : "window";
    j["EditText"] = platform::Cp1251ToUtf8(form.Edit1.Text());
    // Positions count Windows-1251 characters, one byte each, as the box holds them.
    j["EditSelStart"] = form.Edit1.SelStart();
    j["EditSelLength"] = form.Edit1.SelLength();
    j["EditVisible"] = form.Edit1.Visible();
    j["EditEnabled"] = form.Edit1.Enabled();
    j["Timer1Enabled"] = form.Timer1.Enabled();
    j["MusicOpen"] = form.MediaPlayer1 != nullptr && form.MediaPlayer1->IsOpen();
    j["MusicPlaying"] = form.MediaPlayer1 != nullptr && form.MediaPlayer1->IsPlaying();
    j["Errors"] = app.Errors();
    j["Ended"] = app.Terminated();
    j["ClockMs"] = app.NowMs();
    // Error texts and the directory come from the system and need not be valid UTF-8; a bad
    // byte is replaced rather than ending the dump.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velmor::tools
