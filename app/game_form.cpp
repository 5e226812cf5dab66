// The game window: its design-time properties, the startup sequence, the repaint and the level start.
#include "app/game_form.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "game/asset_files.h"
#include "game/layout.h"
#include "game/level_file.h"
#include "platform/application.h"
#include "platform/error.h"

namespace velmor::app {

TGameForm::TGameForm(platform::Application& app) : platform::Form(app), Edit1(*this), Timer1(app) {
    Caption = "Velmor";
    Left = 60;
    Top = 6;
    ClientWidth = game::kClientWidth;
    ClientHeight = game::kClientHeight;
    Color = platform::clBlack;
    MakeIcon();

    Edit1.Left = game::kNameBox.Left;
    Edit1.Top = game::kNameBox.Top;
    Edit1.Width = game::kNameBox.Width();
    Edit1.Height = game::kNameBox.Height();
    Edit1.Color = platform::clSilver;
    Edit1.Font.Name = "Courier New";
    Edit1.Font.Size = 12;  // 16 pixels high at 96 pixels per inch
    Edit1.Font.Bold = true;
    Edit1.Font.Color = platform::clWindowText;
    Edit1.MaxLength = 10;
    Edit1.SetText("NoName");
    Edit1.OnKeyDown = [this](std::uint16_t& key) { Edit1KeyDown(key); };
    Edit1.OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    Edit1.OnKeyUp = [this](std::uint16_t& key) { Edit1KeyUp(key); };
    Edit1.OnPaste = [this](std::string& text) { Edit1Paste(text); };
    AddControl(Edit1);

    Timer1.SetInterval(2700);
    Timer1.SetEnabled(false);
    Timer1.OnTimer = [this] { Timer1Timer(); };

    MediaPlayer1 = app.CreateMediaPlayer();
    MediaPlayer1->OnNotify = [this](int playRequest, platform::NotifyValue value) {
        MediaPlayer1Notify(playRequest, value);
    };
}

TGameForm::~TGameForm() {
    SaveDueProgress();
    SaveWaitingResults();
}

void TGameForm::MakeIcon() {
    std::error_code ec;
    if (std::filesystem::exists(game::kIconFileName, ec)) {
        // The icon is shown at most 256 pixels wide; a picture of more than 1024 x 1024 is not
        // worth the memory and the time it takes to decode.
        constexpr std::int64_t kIconMemoryMax = 1024 * 1024 * 4;
        platform::PictureBudget budget(kIconMemoryMax);
        try {
            Icon.LoadFromFile(game::kIconFileName, budget);
            return;
        } catch (const platform::Error&) {
            // A broken icon file is no reason to stop the game; the drawn one stands in for it.
        }
    }
    // A lime atom with a black outline on a black ground: the game's own cursor dot, enlarged.
    constexpr int kSize = 32;
    std::vector<platform::TColor> pixels(kSize * kSize, platform::clBlack);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0;
            const double dy = y + 0.5 - kSize / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < 11.0) {
                pixels[y * kSize + x] = d < 4.0 ? platform::clYellow : platform::clLime;
            } else if (d < 13.0) {
                pixels[y * kSize + x] = platform::clAqua;
            }
        }
    }
    Icon = platform::Bitmap(kSize, kSize, std::move(pixels));
}

template <typename Step>
void TGameForm::RunStartupStep(Step&& step) {
    // Whatever a step throws, the steps after it still run, so that the game always starts with
    // its cursor, its first level and its tables in place.
    try {
        step();
    } catch (const std::exception& e) {
        App().ShowError(e.what());
    } catch (...) {
        App().ShowError("An unknown error occurred while the game started.");
    }
}

void TGameForm::FormCreate() {
    RunStartupStep([this] { State.StartDir = platform::Application::CurrentDirectory(); });
    RunStartupStep([this] { levelCountReport_ = game::CountLevels(game::kLevelFileName, State.LevelCount); });
    RunStartupStep([this] {
        State.Level = 1;
        LoadLevel();
        // A count that failed is told once the load shows what of the file could be read: the
        // count reads to the end, the load of level 1 only as far as the level.
        ReportLevelFile(levelCountReport_);
    });
    RunStartupStep([this] { ReadScoreFile(); });
    RunStartupStep([this] {
        State.ScoreLevel = 1;
        LoadScoreTable();
    });
    RunStartupStep([this] { LoadBitmaps(); });
    RunStartupStep([this] { game::SetInitialValues(State); });
    RunStartupStep([this] {
        MediaPlayer1->FileName = (std::filesystem::path(State.StartDir) / game::kMusicFileName).string();
        MediaPlayer1->Open();
    });
    // The pause's measurement draws only on a scratch canvas, and nothing slides before the first
    // event: where the first picture would wait for it, it is made just after that picture.
    RunStartupStep([this] { App().AfterFirstPicture([this] { RunStartupStep([this] { hwTimerGetCounter(); }); }); });
    RunStartupStep([this] { StartAdditions(); });
}

void TGameForm::FormPaint() {
    DrawStripControls();
    if (Additions && Screen != AdditionScreen::None) {
        DrawAdditionScreen();
        return;
    }
    DrawBoard();
    if (State.NameCommitted) {
        FocusHandover();
    }
    if (State.ScorePanelShown == 1) {
        ShowScores();
    }
}

void TGameForm::LoadLevel() { ReportLevelFile(game::LoadLevel(State, game::kLevelFileName)); }

void TGameForm::ReportLevelFile(const game::TextFileReport& report) {
    // The count and every load read the file again; one box says what is wrong with it.
    if (report.Refused() && !levelFileTold_) {
        levelFileTold_ = true;
        App().ShowError(
            game::RefusedLevelFileMessage(game::kLevelFileName, report.Problem, State.BoardRows > 0 ? State.Level : 0));
    }
}

void TGameForm::StepChooser(std::uint16_t key) {
    assert((key == game::kKeyPgUp || key == game::kKeyPgDn) && "the chooser steps by PgUp or PgDn");
    // Only the chooser's number changes; the level on the board stays until a level start.
    State.ChosenLevel = key == game::kKeyPgUp ? game::ChooserStepUp(State.ChosenLevel, State.LevelCount)
                                              : game::ChooserStepDown(State.ChosenLevel, State.LevelCount);
    DrawBoard();
}

void TGameForm::StartLevel() {
    const LevelLeft left = NoteLevelLeaving();
    State.Solved = 0;
    State.Steps = 0;
    State.Level = State.ChosenLevel;
    State.CursorRow = game::kStartCursorRow;
    State.CursorCol = game::kStartCursorCol;
    // Only the row lengths are reset; the cells keep their characters until the load writes them.
    // The game has always reset the first 14 board rows, the ones the window shows whole, and the
    // first 6 molecule rows, and no more. Nothing reads a row's length (every rule addresses cells
    // by position, and the load sets the length of each row it writes), so the rows beyond keep
    // theirs without effect; the numbers are kept as the game has them.
    constexpr int kBoardRowsReset = 14;
    constexpr int kMoleculeRowsReset = 6;
    for (int r = 1; r <= kBoardRowsReset; ++r) {
        State.Board[r][0] = 0;
    }
    for (int r = 1; r <= kMoleculeRowsReset; ++r) {
        State.Molecule[r][0] = 0;
    }
    LoadLevel();
    ClearWindow();
    State.Selected = 0;
    DrawBoard();
    State.ScoreLevel = State.ChosenLevel;
    LoadScoreTable();
    NoteLevelStart(left);
}

}  // namespace velmor::app
