// A scratch game directory for the window's tests: a level file, tiny pictures and a short tune,
// made current while a test runs.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_form.h"
#include "draw/animation.h"
#include "game/asset_files.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "game/level_file.h"
#include "platform/colors.h"
#include "platform/headless/headless_application.h"
#include "tests/platform/bmp_builder.h"
#include "tests/support/scratch_dir.h"

namespace velmor::app::testing {

using platform::TColor;

// Every cell sprite is one flat colour of its own, so a pixel tells which sprite stands there.
inline TColor SpriteColour(int number) {
    return platform::RGB(static_cast<std::uint8_t>(30 + number * 5), static_cast<std::uint8_t>(60 + number * 3),
                         static_cast<std::uint8_t>(200 - number * 2));
}
// The molecule pictures likewise, by the index of their Sprites entry (43 to 71).
inline TColor PictureColour(int spriteIndex) {
    return platform::RGB(static_cast<std::uint8_t>(spriteIndex * 3), 20, static_cast<std::uint8_t>(255 - spriteIndex));
}
inline constexpr TColor kButtonColour = platform::RGB(200, 100, 50);

// Small walled levels. Level 1 lets "H" slide five cells to the right; in level 2 sliding "O" up
// completes the molecule (H above O). Level 3's atom row has no wall at its right end. Level 4's
// molecule has no atoms.
inline const std::vector<std::string> kLevelLines = {
    "levels for the window's tests",
    "*1",
    "111111111",
    "1H0000011",
    "100000001",
    "10O000001",
    "111111111",
    "+",
    "OH",
    "#",
    "*2",
    "1111111",
    "1H00001",
    "1000001",
    "1O00001",
    "1111111",
    "+",
    "H",
    "O",
    "*3",
    "11111",
    "1H000",
    "11111",
    "+",
    "HO",
    "*4",
    "11111",
    "1H001",
    "11111",
    "+",
    "00",
};

class GameDir {
public:
    explicit GameDir(const std::vector<std::string>& levelLines = kLevelLines)
        : scratch_("app"), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratch_.Path());
        WriteLevels(levelLines);
        WritePictures();
        WriteTune();
    }
    ~GameDir() {
        // The folder is removed after this, once the process no longer stands in it.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::filesystem::path& Path() const { return scratch_.Path(); }

    static void WriteLevels(const std::vector<std::string>& lines) {
        std::ofstream out(game::kLevelFileName, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << "\r\n";
        }
    }

    static void WriteSolid(const std::string& name, int width, int height, TColor colour) {
        const std::vector<std::uint32_t> values(static_cast<std::size_t>(width * height), colour);
        platform::testing::WriteFile(name, platform::testing::MakeBmp(width, height, 24, {}, values));
    }

    static void WritePictures() {
        for (int k = 1; k <= game::kSpritesCount; ++k) {
            if (k <= game::kSpriteFileCount) {
                WriteSolid(game::SpritesFileName(k), game::kCellSize, game::kCellSize, SpriteColour(k - 1));
            } else {
                WriteSolid(game::SpritesFileName(k), 20, 12, PictureColour(k));
            }
        }
        WriteSolid(game::kButtonFileName, 15, 31, kButtonColour);
        WriteSolid(game::kTitleFileName, 40, 20, platform::clWhite);
        WriteSolid(game::kFinishFileName, 40, 20, platform::clWhite);
    }

    // A tenth of a second of silence as 8 kHz mono 16-bit PCM.
    static void WriteTune() {
        const std::uint32_t samples = 800;
        const std::uint32_t dataBytes = samples * 2;
        std::vector<std::uint8_t> wav(44 + dataBytes, 0);
        auto put = [&wav](std::size_t at, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) wav[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
        const std::size_t at[] = {0, 8, 12, 36};
        for (int i = 0; i < 4; ++i) std::copy(tags[i], tags[i] + 4, wav.begin() + static_cast<long>(at[i]));
        put(4, 36 + dataBytes, 4);
        put(16, 16, 4);
        put(20, 1, 2);  // PCM
        put(22, 1, 2);  // mono
        put(24, 8000, 4);
        put(28, 16000, 4);
        put(32, 2, 2);
        put(34, 16, 2);
        put(40, dataBytes, 4);
        platform::testing::WriteFile(game::kMusicFileName, wav);
    }

private:
    velmor::testing::ScratchDir scratch_;
    std::filesystem::path previous_;
};

// The drawing time that makes the startup's measurement give the animation pause `steps` steps.
inline double PauseStepMs(int steps) { return steps > 0 ? draw::kPauseMs / (steps + 0.5) : 0.0; }

// Whether the window's tests play with the game's additions on. The same tests run a second time
// with VELMOR_TEST_CLASSIC=1, as the game plays with --classic, so that everything the original
// game does is seen to hold in both modes.
inline bool AdditionsInTests() {
    const char* classic = getenv("VELMOR_TEST_CLASSIC");
    return classic == nullptr || std::string(classic).empty() || std::string(classic) == "0";
}

// A started game on the headless backend in a fresh game directory, with the tests' levels or
// the given lines of a level file, and an animation pause of `pauseSteps` steps; `beforeStart`
// sets the form up before its startup runs. The additions
// are on or off as `additions` says, or as AdditionsInTests says when it is not given.
struct Game {
    explicit Game(int pauseSteps = 0, const std::vector<std::string>& levelLines = kLevelLines,
                  std::optional<bool> additions = std::nullopt, const std::function<void(TGameForm&)>& beforeStart = {})
        : dir(levelLines) {
        app.SetDrawingTimeMs(PauseStepMs(pauseSteps));
        form = std::make_unique<TGameForm>(app);
        form->Additions = additions.value_or(AdditionsInTests());
        if (beforeStart) beforeStart(*form);
        app.Run(*form);
    }
    ~Game() {
        // The form goes before the application it was made for.
        form.reset();
    }

    TColor Pixel(int x, int y) const { return form->Canvas.Pixel(x, y).value(); }
    // Leaves the name box with Enter, as a player does first.
    void CommitName() { app.Key(game::kKeyEnter); }

    GameDir dir;
    platform::HeadlessApplication app;
    std::unique_ptr<TGameForm> form;
};

}  // namespace velmor::app::testing
