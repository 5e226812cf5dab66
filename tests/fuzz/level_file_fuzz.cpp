// Fuzzes the level file reader: the count, the load and the parse of any bytes, read both from
// lines in memory and piece by piece from a file, which must agree, and with the parse of every
// level.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/game_state.h"
#include "game/level_file.h"
#include "game/text_lines.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

using velmor::game::GameState;

bool SameLevel(const GameState& a, const GameState& b) {
    return a.BoardRows == b.BoardRows && a.BoardWidth == b.BoardWidth && a.MoleculeRows == b.MoleculeRows &&
           a.MoleculeWidth == b.MoleculeWidth && a.Board == b.Board && a.Molecule == b.Molecule &&
           a.VictoryBanner == b.VictoryBanner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmor::game;
    using velmor::fuzz::Check;
    static velmor::fuzz::MemoryFile file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitTextLines(text);

    const std::uint8_t count = CountLevels(lines);
    const std::vector<LevelLayout> levels = ParseLevelLines(lines);
    Check(levels.size() == count);

    file.Fill(data, size);
    std::uint8_t fileCount = 0;
    Check(!CountLevels(file.Path(), fileCount).Refused());
    Check(fileCount == count);

    // The first byte picks a level to load besides the first, past the last one too.
    const std::uint8_t wanted = size > 0 ? data[0] : 0;
    for (const std::uint8_t level : {std::uint8_t{1}, wanted}) {
        GameState fromLines;
        fromLines.Level = level;
        fromLines.VictoryBanner = true;
        LoadLevel(fromLines, lines);
        GameState fromFile;
        fromFile.Level = level;
        fromFile.VictoryBanner = true;
        Check(!LoadLevel(fromFile, file.Path()).Refused());
        Check(SameLevel(fromLines, fromFile));
        // The parse of every level stores the same level as the load of one.
        if (level >= 1 && level <= levels.size()) {
            GameState parsed;
            parsed.Level = level;
            parsed.VictoryBanner = fromLines.VictoryBanner;
            StoreLevel(parsed, levels[level - 1u]);
            Check(SameLevel(fromLines, parsed));
        }
        Check(fromLines.BoardRows <= kBoardRowsMax && fromLines.BoardWidth <= kBoardColsMax);
        Check(fromLines.MoleculeRows <= kMoleculeRowsMax && fromLines.MoleculeWidth <= kMoleculeColsMax);
    }
    return 0;
}
