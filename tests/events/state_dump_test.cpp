// The headless driver's state line: every documented key in its order, and text converted from
// the game's Windows-1251 to UTF-8, a Cyrillic name and its score line among it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/game_dir.h"
#include "tools/headless/state_dump.h"

namespace velmor::app::testing {
namespace {

nlohmann::ordered_json StateOf(const Game& g) {
    return nlohmann::ordered_json::parse(tools::StateJson(*g.form, g.app));
}

TEST(StateDump, HoldsEveryDocumentedKeyInItsOrder) {
    const Game g;
    const auto state = StateOf(g);
    std::vector<std::string> keys;
    for (const auto& item : state.items()) keys.push_back(item.key());
    const std::vector<std::string> documented = {
        "Level",           "ChosenLevel",   "LevelCount",    "BoardRows",       "BoardWidth",    "MoleculeRows",
        "MoleculeWidth",   "Board",         "Molecule",      "CursorRow",       "CursorCol",     "Selected",
        "Steps",           "Solved",        "KeyCode",       "TargetRow",       "TargetCol",     "VictoryBanner",
        "ScorePanelShown", "VictoryShown",  "TimerTicks",    "CtrlHeld",        "NameCommitted", "ScoreLevel",
        "ScoreCount",      "ScoreTable",    "ScoreLines",    "DelayCount",      "StartDir",      "Mode",
        "History",         "HistoryDone",   "Screen",        "ListChosen",      "Par",           "PlaybackOf",
        "PlaybackMove",    "PlaybackMoves", "PlaybackBoard", "PlaybackRunning", "HintStage",     "HintStatus",
        "HintMoves",       "HintMove",      "StripMessage",  "Focus",           "EditText",      "EditSelStart",
        "EditSelLength",   "EditVisible",   "EditEnabled",   "Timer1Enabled",   "MusicOpen",     "MusicPlaying",
        "Errors",          "Ended",         "ClockMs",
    };
    EXPECT_EQ(keys, documented);

    EXPECT_EQ(state["Board"],
              (nlohmann::ordered_json{"111111111", "1H0000011", "100000001", "10O000001", "111111111"}));
    EXPECT_EQ(state["Molecule"], nlohmann::ordered_json{"OH"});
    EXPECT_EQ(state["Focus"], "edit");
    EXPECT_EQ(state["EditText"], "NoName");
    EXPECT_EQ(state["VictoryBanner"], false);
    EXPECT_EQ(state["Errors"], nlohmann::ordered_json::array());
}

TEST(StateDump, ShowsWhetherTheAdditionsAreOn) {
    for (const bool additions : {true, false}) {
        const Game g(0, kLevelLines, additions);
        EXPECT_EQ(StateOf(g)["Mode"], additions ? "additions" : "classic");
    }
}

TEST(StateDump, ShowsTheHistoryInItsWords) {
    Game g(0, kLevelLines, true);
    g.CommitName();
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyRight);  // "H" from (2, 2) to (2, 7)
    g.app.Key(game::kKeySpace);  // the level again
    g.app.Key(game::kKeyU);      // the restart taken back
    const auto state = StateOf(g);
    EXPECT_EQ(state["History"], (nlohmann::ordered_json{"r2c2R", "new"}));
    EXPECT_EQ(state["HistoryDone"], 1);
}

TEST(StateDump, ACyrillicNameAndItsScoreLineReadAsUtf8) {
    Game g;
    g.form->Edit1.SetText("");
    g.app.Type("Иван");
    g.CommitName();
    // Level 2 is won in one move: "O" slides up under "H".
    g.app.Key(game::kKeyPgUp);
    g.app.Key(game::kKeySpace);
    g.app.Click(game::CellLeft(2) + 18, game::CellTop(4) + 18, platform::MouseButton::Left);
    g.app.Click(game::CellLeft(2) + 18, game::CellTop(3) + 18, platform::MouseButton::Left);
    ASSERT_EQ(g.form->State.VictoryShown, 1);

    const auto won = StateOf(g);
    EXPECT_EQ(won["EditText"], "Иван");
    EXPECT_EQ(won["Focus"], "window");
    // The name padded to ten characters, the moves right-aligned in five.
    const std::string line = "Иван" + std::string(6, ' ') + "    1";
    EXPECT_EQ(won["ScoreTable"], nlohmann::ordered_json{line});
    EXPECT_EQ(won["Steps"], 1);
    EXPECT_EQ(won["Solved"], 1);

    // Closing the victory screen shows the table and writes it into the file's lines.
    g.app.Key(game::kKeyEnter);
    const auto saved = StateOf(g);
    EXPECT_EQ(saved["ScorePanelShown"], 1);
    const auto& lines = saved["ScoreLines"];
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << lines.dump();
}

}  // namespace
}  // namespace velmor::app::testing
