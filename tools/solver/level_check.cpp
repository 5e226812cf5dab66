// The level checker: board and molecule limits, the sealed border and the atoms' match.
#include "tools/solver/level_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "game/level_table.h"
#include "game/match.h"
#include "game/text_lines.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"

namespace velmor::tools {

// Built once, on the first call, and kept for the life of the program. Each later level is paired
// with the first level that shows its picture, not with the one just before it: levels 3, 8 and 12
// with one picture give (3, 8) and (3, 12). That is enough to compare all three, since equality to
// the first carries over.
const std::vector<SharedPicture>& SharedPictures() {
    static const std::vector<SharedPicture> pairs = [] {
        std::vector<SharedPicture> found;
        std::map<int, int> firstLevel;  // picture to the first level that shows it
        for (const game::LevelEntry& entry : game::LevelEntries()) {
            // emplace leaves an existing entry alone and returns it, so the first level stays in
            // the map however many more share its picture.
            const auto [first, isNew] = firstLevel.emplace(entry.Picture, entry.Level);
            if (!isNew) found.push_back({first->second, entry.Level});
        }
        return found;
    }();
    return pairs;
}

// Failures are told through Error and not by an exception: a path that is no regular file returns
// with no lines, while a file without a level still returns the lines that were read.
LevelFileContents ReadLevelFile(const std::string& path) {
    LevelFileContents file;
    std::error_code ec;
    // The overload with an error code does not throw on a file system error; such a path is then
    // reported like a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        file.Error = path + ": no such level file";
        return file;
    }
    file.Lines = game::ReadTextLines(path);
    file.Levels = game::ParseLevelLines(file.Lines);
    if (file.Levels.empty()) {
        file.Error = path + ": holds no level (no line begins with \"*\")";
    }
    return file;
}

namespace {

std::string CodeText(char code) { return std::string("'") + code + "'"; }

// Whether some atom stands on the border or could get there over cells that are not walls; the
// first such border cell is given from 1. The rows must be of equal length.
bool ReachesBorder(const std::vector<std::string>& board, int& borderRow, int& borderCol) {
    const int rows = static_cast<int>(board.size());
    const int cols = rows == 0 ? 0 : static_cast<int>(board[0].size());
    std::vector<char> seen(rows * cols, 0);
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (game::IsAtom(static_cast<std::uint8_t>(board[r][c]))) {
                stack.push_back({r, c});
                // Cells are marked when pushed, not when popped, so that no cell enters the stack
                // twice.
                seen[r * cols + c] = 1;
            }
        }
    }
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        // This test must come before the neighbours are looked at: a cell that passes it has all
        // four neighbours on the board, which is why the loop below indexes without a bounds
        // check.
        if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
            borderRow = r + 1;
            borderCol = c + 1;
            return true;
        }
        constexpr int dr[] = {-1, 1, 0, 0};
        constexpr int dc[] = {0, 0, -1, 1};
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dr[d];
            const int nc = c + dc[d];
            if (board[nr][nc] == '1' || seen[nr * cols + nc]) continue;
            seen[nr * cols + nc] = 1;
            stack.push_back({nr, nc});
        }
    }
    return false;
}

// Checks a block of lines for equal lengths within limits; adds problems with the section's name.
void CheckRows(const std::vector<std::string>& rows, const char* what, std::size_t rowsMax, std::size_t colsMax,
               std::vector<std::string>& problems) {
    // The tests below read the first row, so an empty block ends here.
    if (rows.empty()) {
        problems.push_back(std::string("the ") + what + " has no lines");
        return;
    }
    if (rows.size() > rowsMax) {
        problems.push_back(std::string("the ") + what + " has " + std::to_string(rows.size()) + " rows, more than " +
                           std::to_string(rowsMax));
    }
    // Only the first row is held against the limit; a wider row further down is still reported, as
    // one of another length than the first.
    if (rows[0].size() > colsMax) {
        problems.push_back(std::string("the ") + what + " is " + std::to_string(rows[0].size()) +
                           " columns wide, more than " + std::to_string(colsMax));
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != rows[0].size()) {
            problems.push_back(std::string("the ") + what + "'s row " + std::to_string(r + 1) + " is " +
                               std::to_string(rows[r].size()) + " long, but the first row is " +
                               std::to_string(rows[0].size()));
        }
    }
}

// A problem of a level, with the rule it breaks.
struct RuledProblem {
    // Holds one of the names in kLimitRules; JudgeLevel matches problems to rules by this text, so
    // a name missing from that list would leave its problem out of the report.
    const char* Rule;
    std::string Problem;
};

// The names of the limits' rules, in the order they are tested.
constexpr std::array<const char*, 6> kLimitRules = {"board",  "molecule",    "atoms",
                                                    "sealed", "cursor_cell", "not_complete"};

// The limits of one level, in the order they are tested; a level whose board or molecule is
// beyond its limits is not tested further. `judged` says how many of kLimitRules were tested.
std::vector<RuledProblem> LimitProblems(const game::LevelLayout& level, std::size_t& judged) {
    std::vector<RuledProblem> problems;
    judged = 1;
    const auto& board = level.BoardLines;
    const auto& molecule = level.MoleculeLines;
    for (std::size_t r = 0; r < board.size(); ++r) {
        // A row that begins with '*' is the header of the next level, taken into this board
        // because nothing closed it. This is tested before BoardClosed so that the message can
        // name the row.
        if (!board[r].empty() && board[r][0] == '*') {
            problems.push_back({"board", "the board has no \"+\" line before the next header (board row " +
                                             std::to_string(r + 1) + ")"});
            return problems;
        }
    }
    if (!level.BoardClosed) {
        problems.push_back({"board", "the board has no \"+\" line"});
        return problems;
    }
    std::vector<std::string> shape;
    judged = 2;
    CheckRows(board, "board", game::kVisibleRows, game::kVisibleCols, shape);
    for (std::string& p : shape) problems.push_back({"board", std::move(p)});
    // The strings were moved out but the vector still has its elements; without the clear, the
    // board's emptied entries would be added again as molecule problems.
    shape.clear();
    CheckRows(molecule, "molecule", game::kMoleculeRowsMax, game::kMoleculeColsMax, shape);
    for (std::string& p : shape) problems.push_back({"molecule", std::move(p)});
    // From here on both blocks are known to be non-empty, within limits and of even row lengths,
    // which the flood in ReachesBorder needs.
    if (!problems.empty()) return problems;
    judged = kLimitRules.size();

    // Counts by cell code. As ordered maps they compare equal only when both the codes and their
    // counts agree, and they list differences in a fixed order.
    std::map<char, int> boardAtoms, moleculeAtoms;
    for (std::size_t r = 0; r < board.size(); ++r) {
        for (std::size_t c = 0; c < board[r].size(); ++c) {
            const char code = board[r][c];
            if (game::SpriteNumberOf(static_cast<std::uint8_t>(code)) < 0) {
                problems.push_back({"board", "board row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                                                 " holds " + CodeText(code) + ", which is no cell code"});
            } else if (game::IsAtom(static_cast<std::uint8_t>(code))) {
                ++boardAtoms[code];
            }
        }
    }
    for (const std::string& row : molecule) {
        for (char code : row) {
            // In the molecule '0' is an empty place; every other code is counted, so a code that
            // cannot stand for an atom on the board shows up as a mismatch.
            if (code != '0') ++moleculeAtoms[code];
        }
    }
    if (moleculeAtoms.empty()) problems.push_back({"molecule", "the molecule has no atom"});
    if (boardAtoms != moleculeAtoms) {
        std::string diff;
        // Two passes are needed to name every difference: this one goes over the molecule's codes,
        // the next adds codes found only on the board. With two A and one B on the board and three
        // A in the molecule, they give 'A' board 2 molecule 3, then 'B' board 1 molecule 0.
        for (const auto& [code, n] : moleculeAtoms) {
            const int have = boardAtoms.count(code) ? boardAtoms[code] : 0;
            if (have != n)
                diff +=
                    " " + CodeText(code) + " board " + std::to_string(have) + " molecule " + std::to_string(n) + ";";
        }
        for (const auto& [code, n] : boardAtoms) {
            if (!moleculeAtoms.count(code))
                diff += " " + CodeText(code) + " board " + std::to_string(n) + " molecule 0;";
        }
        problems.push_back({"atoms", "the board's atoms are not exactly the molecule's:" + diff});
    }
    const std::string bonds = game::CheckMoleculeBonds(molecule);
    if (!bonds.empty()) problems.push_back({"molecule", "the molecule's bonds do not meet: " + bonds});

    // Walls must seal every atom in: no cell an atom could ever pass through, moving over
    // anything that is not a wall, may lie on the border.
    int borderRow = 0;
    int borderCol = 0;
    if (ReachesBorder(board, borderRow, borderCol)) {
        problems.push_back({"sealed", "an atom stands on or can reach the border (row " + std::to_string(borderRow) +
                                          " column " + std::to_string(borderCol) + ")"});
    }
    // The game's cursor starts on row 2, column 2, so that cell must not be a wall.
    if (board.size() < 2 || board[1].size() < 2 || board[1][1] == '1') {
        problems.push_back({"cursor_cell", "row 2, column 2, where the cursor starts, is not floor or an atom"});
    }
    // A game state is built only for a level that passed everything above, so the match is not
    // asked about a malformed board. A level with other problems therefore gets no word on whether
    // it starts complete.
    if (problems.empty()) {
        game::GameState state = solver::StateOfLevel(level);
        if (game::MatchMolecule(state).Complete())
            problems.push_back({"not_complete", "the molecule is already complete at the start"});
    }
    return problems;
}

}  // namespace

// The same tests as in JudgeLevel, for callers that want only the texts: the rule names and the
// number of rules tested are dropped.
std::vector<std::string> CheckLevel(const game::LevelLayout& level) {
    std::vector<std::string> problems;
    std::size_t judged = 0;
    for (RuledProblem& p : LimitProblems(level, judged)) problems.push_back(std::move(p.Problem));
    return problems;
}

// Plays the moves on a copy of the start and compares the two boards cell by cell. Cells are
// compared by code, so an atom that left counts as in place when another of the same code ends on
// its cell. The moves should be known to replay, as RatingProblems and JudgeLevel make sure first.
int PreplacedAtoms(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const game::GameState start = solver::StateOfLevel(level);
    game::GameState end = start;
    for (const game::Move& move : moves) game::PlayMove(end, move);
    int inPlace = 0;
    for (int r = 1; r <= start.BoardRows; ++r) {
        for (int c = 1; c <= start.BoardWidth; ++c) {
            const std::uint8_t code = game::BoardCell(start, r, c);
            if (game::IsAtom(code) && game::BoardCell(end, r, c) == code) ++inPlace;
        }
    }
    return inPlace;
}

// Returns an empty text when the rule is kept.
std::string QuarterRuleProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const game::GameState start = solver::StateOfLevel(level);
    int atoms = 0;
    for (int r = 1; r <= start.BoardRows; ++r) {
        for (int c = 1; c <= start.BoardWidth; ++c) atoms += game::IsAtom(game::BoardCell(start, r, c)) ? 1 : 0;
    }
    const int inPlace = PreplacedAtoms(level, moves);
    // Multiplying instead of dividing keeps the quarter exact: of 8 atoms, 2 in place pass (8 <=
    // 8) and 3 fail (12 > 8); of 6 atoms, 1 passes (4 <= 6) and 2 fail (8 > 6). A board without
    // atoms passes.
    if (4 * inPlace <= atoms) return "";
    return std::to_string(inPlace) + " of its " + std::to_string(atoms) +
           " atoms start where the solution leaves them, more than a quarter";
}

// Holds a stored solution and its optional lower bound against a fresh search. First the moves are
// judged on their own, by replay and the quarter rule, then their length against what the search
// proved. The two parts are independent, so a solution can fail in both.
std::vector<std::string> RatingProblems(const game::LevelLayout& level, const solver::SolveResult& result,
                                        const StoredRating& stored) {
    std::vector<std::string> problems;
    if (stored.Moves == nullptr) {
        problems.push_back("no solution stored");
        return problems;
    }
    const std::vector<game::Move>& moves = *stored.Moves;
    // Where the moves are no solution, which atoms they leave in place says nothing.
    std::string replay = solver::ReplayProblem(level, moves);
    if (replay.empty()) replay = QuarterRuleProblem(level, moves);
    if (!replay.empty()) problems.push_back(replay);
    const std::string length = std::to_string(moves.size());
    // Once the optimum is proven, the stored solution must have exactly that length and must no
    // longer carry a lower bound; both can be wrong at once.
    if (result.Status == solver::SolveStatus::Solved) {
        const std::string optimum = std::to_string(result.Moves.size());
        if (moves.size() != result.Moves.size()) {
            problems.push_back("the stored solution takes " + length + " moves, the optimum is " + optimum);
        }
        if (stored.Bound)
            problems.push_back("is proven optimal at " + optimum + " moves, yet stored with a lower bound");
    } else if (!stored.Bound) {
        // The branches after this one read the stored bound without testing it, so a missing bound
        // has to be caught first.
        problems.push_back("not solved within the limits, and no lower bound is stored for it");
    } else if (result.Status == solver::SolveStatus::Unsolvable) {
        problems.push_back("the search finds no solution, yet one is stored");
    } else if (result.LowerBound < *stored.Bound) {
        // Only a stored bound above the proven one is refused. With a stored bound of 20 a search
        // that proves 18 fails it, while a stored 18 against a proven 20 passes: it is weaker, but
        // still true.
        problems.push_back("the stored lower bound " + std::to_string(*stored.Bound) +
                           " is more than the search proves (" + std::to_string(result.LowerBound) + ")");
    } else if (static_cast<int>(moves.size()) < *stored.Bound) {
        problems.push_back("the stored solution of " + length + " moves is shorter than the stored lower bound " +
                           std::to_string(*stored.Bound));
    }
    return problems;
}

// A looser test than LimitProblems: it asks only what the board's shape must be for a search,
// against the limits of the board arrays and not of the visible part, and does not look at the
// molecule. A level can therefore break a limit and still be searched.
bool CanSearch(const game::LevelLayout& level) {
    const auto& board = level.BoardLines;
    if (!level.BoardClosed || board.empty() || board.size() > game::kBoardRowsMax ||
        board[0].size() > game::kBoardColsMax) {
        return false;
    }
    for (const std::string& row : board) {
        // Equal row lengths must be settled before the flood below, which indexes every row by the
        // width of the first.
        if (row.size() != board[0].size() || row[0] == '*') return false;
    }
    // The flood's outputs are required but not used here.
    int r = 0, c = 0;
    return !ReachesBorder(board, r, c);
}

// `firstNumber` is the number of the file's first level, and turns level numbers into places in
// the list: with 1, level 5 is at index 4.
std::vector<std::string> CheckLevelFile(const LevelFileContents& file, int firstNumber) {
    std::vector<std::string> problems;
    // Headers are counted from the raw lines and not from the parsed levels, whose number bounds
    // the indexing below.
    const int headers = game::CountLevels(file.Lines);
    if (headers != game::kNamedLevelCount) {
        problems.push_back("the file holds " + std::to_string(headers) + " levels; the game names " +
                           std::to_string(game::kNamedLevelCount));
    }
    const int count = static_cast<int>(file.Levels.size());
    for (const SharedPicture& pair : SharedPictures()) {
        const int first = pair.First - firstNumber;
        const int second = pair.Second - firstNumber;
        // A pair with a level outside this file cannot be compared and is no problem.
        if (first < 0 || second >= count) continue;
        if (file.Levels[first].MoleculeLines != file.Levels[second].MoleculeLines) {
            // JudgeLevels looks for the words "show the same picture" in this text to tell it from
            // the level count's problem, so the wording must change in both places together.
            problems.push_back("levels " + std::to_string(pair.First) + " and " + std::to_string(pair.Second) +
                               " show the same picture but have different molecules");
        }
    }
    return problems;
}

// Gives the places, from 1, of the moves that equal some earlier move, in rising order. The first
// use of a move is not listed: for A B A A the result is 3 and 4.
std::vector<int> RepeatedMoves(const std::vector<game::Move>& moves) {
    std::vector<int> repeated;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // The search covers only the moves before i, so reaching that end means the move is new.
        // The time grows with the square of the length, which is small for a solution.
        if (std::find(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(i), moves[i]) !=
            moves.begin() + static_cast<std::ptrdiff_t>(i)) {
            repeated.push_back(static_cast<int>(i + 1));
        }
    }
    return repeated;
}

// Compares walls alone; atoms and floor count as the same. One axis is enough, so a board that
// mirrors only left to right is symmetric. A board without rows has nothing that differs and
// counts as symmetric.
bool MirrorSymmetric(const game::LevelLayout& level) {
    const auto& board = level.BoardLines;
    // A column past the end of a row counts as no wall, so rows of uneven length can be compared
    // with their mirror row.
    const auto wall = [&](std::size_t r, std::size_t c) { return c < board[r].size() && board[r][c] == '1'; };
    bool leftRight = true;
    bool topBottom = true;
    for (std::size_t r = 0; r < board.size(); ++r) {
        const std::size_t width = board[r].size();
        for (std::size_t c = 0; c < width; ++c) {
            if (wall(r, c) != wall(r, width - 1 - c)) leftRight = false;
            if (wall(r, c) != wall(board.size() - 1 - r, c)) topBottom = false;
        }
    }
    return leftRight || topBottom;
}

// The share of interior cells on which two boards agree about being a wall, laid over each other
// from the top left interior cell. Cells that only one board has count as different, because the
// sum is divided by the larger interior: 64 cells against 48 that all agree gives 48 / 64 = 0.75.
double InteriorShare(const game::LevelLayout& a, const game::LevelLayout& b) {
    // The interior of a board as rows of "is a wall" beside "is not".
    const auto interior = [](const game::LevelLayout& level) {
        std::vector<std::string> cells;
        const auto& board = level.BoardLines;
        // Written as r + 1 < size because the size is unsigned: subtracting from an empty board's
        // size would wrap round to a huge number.
        for (std::size_t r = 1; r + 1 < board.size(); ++r) {
            const std::string& row = board[r];
            cells.push_back(row.size() < 2 ? std::string() : row.substr(1, row.size() - 2));
            for (char& cell : cells.back()) cell = cell == '1' ? '1' : '0';
        }
        return cells;
    };
    const std::vector<std::string> x = interior(a);
    const std::vector<std::string> y = interior(b);
    std::size_t sizeX = 0, sizeY = 0, same = 0;
    for (const std::string& row : x) sizeX += row.size();
    for (const std::string& row : y) sizeY += row.size();
    for (std::size_t r = 0; r < std::min(x.size(), y.size()); ++r) {
        for (std::size_t c = 0; c < std::min(x[r].size(), y[r].size()); ++c) same += x[r][c] == y[r][c] ? 1 : 0;
    }
    const std::size_t larger = std::max(sizeX, sizeY);
    // Two boards without any interior are taken as fully alike, which also avoids dividing by
    // zero.
    return larger == 0 ? 1.0 : static_cast<double>(same) / static_cast<double>(larger);
}

// A round begins at each level that shows level 1's picture, so this walks down from the level to
// the nearest such one. Level 1 needs no look-up and is the answer when none is found.
int RoundStart(int level) {
    const game::LevelEntry* first = game::LevelEntryOf(1);
    for (int n = level; n > 1; --n) {
        const game::LevelEntry* entry = game::LevelEntryOf(n);
        if (first != nullptr && entry != nullptr && entry->Picture == first->Picture) return n;
    }
    return 1;
}

namespace {

// Rounds to the nearest whole percent by adding a half before the cut: 0.666 becomes 67.1 and then
// 67. The share must not be negative.
std::string Share(double share) { return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + " %"; }

// The share of moves that differ from every earlier one: 20 moves with 3 repeated give 0.85. No
// moves count as fully distinct, which also avoids dividing by zero.
double DistinctShare(const std::vector<game::Move>& moves) {
    if (moves.empty()) return 1.0;
    return 1.0 - static_cast<double>(RepeatedMoves(moves).size()) / static_cast<double>(moves.size());
}

// The verdicts of one level or of the file, as they are given: each is named by its place in
// the list, which grows as more come.
class Verdicts {
public:
    // Clearing the list lets a report be judged again without keeping verdicts of an earlier run.
    explicit Verdicts(std::vector<RuleVerdict>& rules) : rules_(rules) { rules_.clear(); }
    // Opens a verdict that stands as kept until Fail is called on it. It returns an index, not a
    // reference, because a later Judge may move the vector's elements.
    std::size_t Judge(const char* rule, bool enforced) {
        rules_.push_back(RuleVerdict{rule, true, enforced, {}});
        return rules_.size() - 1;
    }
    void Fail(std::size_t verdict, std::string problem) {
        rules_[verdict].Ok = false;
        rules_[verdict].Problems.push_back(std::move(problem));
    }

private:
    // Refers to the report's own list, which must outlive this object.
    std::vector<RuleVerdict>& rules_;
};

// The rules of one level, in the order the report gives them.
void JudgeLevel(const CheckMode& mode, LevelReport& level) {
    const game::LevelLayout& layout = *level.Layout;
    const solver::SolveResult& r = level.Result;
    Verdicts rules(level.Rules);

    // The limits count in every run: a level beyond them is not what the game can show.
    std::size_t judged = 0;
    const std::vector<RuledProblem> limits = LimitProblems(layout, judged);
    for (std::size_t i = 0; i < judged; ++i) {
        const std::size_t verdict = rules.Judge(kLimitRules[i], true);
        for (const RuledProblem& p : limits) {
            // The conversion to a string makes this a comparison of texts; two plain pointers
            // would be compared by address.
            if (p.Rule == std::string(kLimitRules[i])) rules.Fail(verdict, p.Problem);
        }
    }
    // Everything further reads the search's result, which a level that was not searched does not
    // have.
    if (!level.Searched) return;

    // Solved within the limits; with stored solutions, a level the search gives up on is judged
    // by its stored lower bound instead (below).
    const std::size_t solved = rules.Judge("solved", mode.Check);
    if (r.Status == solver::SolveStatus::Unsolvable) {
        rules.Fail(solved, "unsolvable");
    } else if (r.Status == solver::SolveStatus::GaveUp && !mode.Against) {
        // A solved level with no moves was complete before the first one, which is a failure of
        // its own. A search that gave up is left alone here when stored solutions are given.
        rules.Fail(solved, "not solved within the limits");
    } else if (r.Status != solver::SolveStatus::GaveUp && r.Moves.empty()) {
        rules.Fail(solved, "already solved at the start");
    }
    const std::vector<game::Move>& moves = level.Solution();
    // Only a solution that replays can tell which atoms end where they began.
    if (!moves.empty() && solver::ReplayProblem(layout, moves).empty()) {
        // With stored solutions, the stored one is judged below instead.
        const std::size_t quarter = rules.Judge("quarter", mode.Check && !mode.Against);
        const std::string problem = QuarterRuleProblem(layout, moves);
        if (!problem.empty()) rules.Fail(quarter, problem);
    }
    if (mode.Against) {
        const std::size_t stored = rules.Judge("stored_solution", true);
        for (std::string& p : RatingProblems(layout, r, StoredRating{level.StoredMoves, level.StoredBound}))
            rules.Fail(stored, std::move(p));
    }

    // The rules of a finished set of levels.
    const std::size_t proven = rules.Judge("proven", mode.AllRules);
    if (!level.Optimum()) rules.Fail(proven, "its optimum is not proven");
    // An optimal solution with enough distinct moves: the search's, or the stored one when it
    // is as short.
    std::vector<const std::vector<game::Move>*> optimal;
    if (level.Optimum()) optimal.push_back(&r.Moves);
    // The stored solution also counts when the optimum is unknown; once it is known, a stored one
    // of another length is no optimal solution and stays out.
    if (level.StoredMoves != nullptr && (!level.Optimum() || level.StoredMoves->size() == r.Moves.size()))
        optimal.push_back(level.StoredMoves);
    if (!optimal.empty()) {
        const std::size_t distinct = rules.Judge("distinct_moves", mode.AllRules);
        double best = 0.0;
        // The better of the candidates decides: one solution with enough distinct moves is enough.
        for (const auto* solution : optimal) best = std::max(best, DistinctShare(*solution));
        // The small margin keeps a share that equals the least, but was computed a rounding error
        // below it, from failing.
        if (best < kDistinctMovesLeast - 1e-9) {
            rules.Fail(distinct, "only " + Share(best) +
                                     " of its solution's moves differ from every earlier move, less than " +
                                     Share(kDistinctMovesLeast));
        }
    }
    // Enough detours: the last ten levels many, and the end of the first round a few, so that
    // no level late in a round is only a walk.
    const int detourFrom = game::kNamedLevelCount - kLastLevelsDetoursFrom + 1;
    const bool lastTen = level.Number >= detourFrom && level.Number <= game::kNamedLevelCount;
    const bool lateInRoundOne = RoundStart(level.Number) == 1 && level.Number > kRoundOneDetoursAfter;
    if (lastTen || lateInRoundOne) {
        const std::size_t detours = rules.Judge("detours", mode.AllRules);
        // A level that falls under both conditions is held to the demand on the last levels.
        const int wanted = lastTen ? kLastLevelsDetoursLeast : kRoundOneDetoursLeast;
        const std::optional<int> least = level.DetoursAtLeast();
        // A proven lower bound on the detours is enough to pass; the message then tells an exact
        // figure, a bound and no knowledge apart.
        if (!least || *least < wanted) {
            rules.Fail(detours, (level.Detours() ? std::to_string(*level.Detours()) + " detours"
                                 : least         ? "at least " + std::to_string(*least) + " detours proven"
                                                 : std::string("no detours known")) +
                                    ", but " +
                                    (lastTen ? "each of the last " + std::to_string(kLastLevelsDetoursFrom) + " levels"
                                             : "each level of the first round after level " +
                                                   std::to_string(kRoundOneDetoursAfter)) +
                                    " needs " + std::to_string(wanted));
        }
    }
    if (lastTen) JudgeLastLevelDesign(mode.AllRules, level);
}

}  // namespace

void JudgeLevels(const LevelFileContents& file, const CheckMode& mode, FileReport& report,
                 const std::vector<std::string>& solutionsFileProblems) {
    // The levels are judged one by one first; what follows fills the report's own list with rules
    // that compare levels with each other or look at the file as a whole.
    for (LevelReport& level : report.Levels) JudgeLevel(mode, level);
    Verdicts rules(report.Rules);

    const std::size_t count = rules.Judge("level_count", mode.Check);
    const std::size_t shared = rules.Judge("shared_molecules", mode.Check);
    for (std::string& p : CheckLevelFile(file, report.FirstNumber)) {
        rules.Fail(p.find("show the same picture") != std::string::npos ? shared : count, std::move(p));
    }
    if (mode.Against) {
        const std::size_t solutions = rules.Judge("solutions_file", true);
        for (const std::string& p : solutionsFileProblems) rules.Fail(solutions, p);
    }

    // The rules of a finished set of levels. The curve: the levels of a round grow longer, none
    // more than a little shorter than the longest before it in its round. A level not proven
    // counts with its proven lower bound.
    const std::size_t curve = rules.Judge("curve", mode.AllRules);
    // No round starts at 0, so the first level counted always opens a new round and resets the
    // longest.
    int roundStart = 0;
    int longest = 0;
    int longestLevel = 0;
    for (const LevelReport& level : report.Levels) {
        // Such levels have no length to compare and are passed over, without ending the round.
        if (!level.Searched || level.Result.Status == solver::SolveStatus::Unsolvable) continue;
        const int moves = level.Optimum().value_or(level.Result.LowerBound);
        if (RoundStart(level.Number) != roundStart) {
            roundStart = RoundStart(level.Number);
            longest = 0;
        }
        if (moves < longest - kCurveDropMost) {
            rules.Fail(curve, "level " + std::to_string(level.Number) + " takes " + std::to_string(moves) +
                                  " moves, more than " + std::to_string(kCurveDropMost) + " fewer than level " +
                                  std::to_string(longestLevel) + " (" + std::to_string(longest) + ")");
        }
        // The longest only rises within a round, so a slow slide is caught too: with a permitted
        // drop of 2, the lengths 30, 29, 28, 27 fail at 27, though each step is just 1.
        if (moves > longest) {
            longest = moves;
            longestLevel = level.Number;
        }
    }
    // The rising curve of the last ten levels, judged when all of them are in the report: a level
    // among them whose optimum is not proven has no detours to draw the curve with.
    const int lastFrom = game::kNamedLevelCount - kLastLevelsDetoursFrom + 1;
    std::vector<CurvePoint> points;
    std::vector<int> unproven;
    report.DetourCurve.reset();
    for (const LevelReport& level : report.Levels) {
        if (level.Number < lastFrom || level.Number > game::kNamedLevelCount) continue;
        if (level.Detours()) {
            points.push_back({level.Number, *level.Optimum(), *level.Detours()});
        } else {
            unproven.push_back(level.Number);
        }
    }
    // Each of the last levels in the report landed in one of the two lists, so their sum tells
    // whether all are there. A run over part of the levels gets no verdict and no curve.
    if (points.size() + unproven.size() == static_cast<std::size_t>(kLastLevelsDetoursFrom)) {
        const std::size_t rising = rules.Judge("detour_curve", mode.AllRules);
        for (int number : unproven)
            rules.Fail(rising, "level " + std::to_string(number) + " has no proven detours for the curve");
        // A slope through only some of the levels would mislead, so one unproven level leaves the
        // report without a curve.
        if (unproven.empty()) {
            report.DetourCurve = SlopesOf(points);
            for (std::string& p : DetourCurveProblems(points)) rules.Fail(rising, std::move(p));
        }
    }
    // The boards of the whole file, whichever levels were searched.
    report.LevelCount = static_cast<int>(file.Levels.size());
    report.MirrorSymmetric = 0;
    for (const game::LevelLayout& level : file.Levels) report.MirrorSymmetric += MirrorSymmetric(level) ? 1 : 0;
    const std::size_t mirror = rules.Judge("mirror", mode.AllRules);
    // Doubling the count avoids a fraction: 6 of 12 boards pass and 7 fail.
    if (2 * report.MirrorSymmetric > report.LevelCount) {
        rules.Fail(mirror, std::to_string(report.MirrorSymmetric) + " of the " + std::to_string(report.LevelCount) +
                               " boards are mirror-symmetric, more than half");
    }
    const std::size_t alike = rules.Judge("interior_share", mode.AllRules);
    report.MostAlike.reset();
    // Each pair is compared once, as j starts after i. The comparison uses the file's boards, so
    // levels left out of the search take part too.
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        for (std::size_t j = i + 1; j < file.Levels.size(); ++j) {
            const double share = InteriorShare(file.Levels[i], file.Levels[j]);
            const BoardLikeness pair{report.FirstNumber + static_cast<int>(i), report.FirstNumber + static_cast<int>(j),
                                     share};
            // A strict comparison, so of equally alike pairs the first is kept. It is recorded
            // even when no pair breaks the rule.
            if (!report.MostAlike || share > report.MostAlike->Share) report.MostAlike = pair;
            if (share > kInteriorShareMost + 1e-9) {
                rules.Fail(alike, "levels " + std::to_string(pair.First) + " and " + std::to_string(pair.Second) +
                                      " share " + Share(share) + " of their interior cells, more than " +
                                      Share(kInteriorShareMost));
            }
        }
    }
}

// The slope of the line that fits the points best: the sum of the products of both distances from
// the mean, divided by the sum of the squared distances in x. For (1, 2), (2, 4), (3, 6) the means
// are 2 and 4, the sums 4 and 2, and the slope 2. No points, or points all at one x, give 0.
double LeastSquaresSlope(const std::vector<std::pair<int, int>>& points) {
    if (points.empty()) return 0.0;
    double meanX = 0.0;
    double meanY = 0.0;
    for (const auto& [x, y] : points) {
        meanX += x;
        meanY += y;
    }
    meanX /= static_cast<double>(points.size());
    meanY /= static_cast<double>(points.size());
    double covariance = 0.0;
    double spread = 0.0;
    for (const auto& [x, y] : points) {
        covariance += (x - meanX) * (y - meanY);
        spread += (x - meanX) * (x - meanX);
    }
    // The x are whole numbers, so a spread this small means they are all the same.
    return spread < 1e-9 ? 0.0 : covariance / spread;
}

// Both slopes are taken over the level number, so they are in detours and in moves per level and
// can be compared directly.
CurveSlopes SlopesOf(const std::vector<CurvePoint>& points) {
    std::vector<std::pair<int, int>> detours;
    std::vector<std::pair<int, int>> optimum;
    for (const CurvePoint& p : points) {
        detours.emplace_back(p.Level, p.Detours);
        optimum.emplace_back(p.Level, p.Optimum);
    }
    return {LeastSquaresSlope(detours), LeastSquaresSlope(optimum)};
}

// Asks two things of the curve: that the detours rise, and that the optimum does not rise faster
// than they do. Both can fail together: detours at -0.2 and an optimum at +0.1 give two problems.
// Without points both slopes are 0, which is reported as not rising.
std::vector<std::string> DetourCurveProblems(const std::vector<CurvePoint>& points) {
    const CurveSlopes slopes = SlopesOf(points);
    const double detourSlope = slopes.Detours;
    const double optimumSlope = slopes.Optimum;
    const auto figure = [](double slope) {
        char text[32];
        // The sign is always written, so a fall and a rise are easy to tell apart: 0.5 reads
        // +0.500.
        std::snprintf(text, sizeof text, "%+.3f", slope);
        return std::string(text);
    };
    // The first and last point name the span, so the points should come in the order of their
    // levels.
    const std::string span = points.empty() ? std::string("the last levels")
                                            : "levels " + std::to_string(points.front().Level) + " to " +
                                                  std::to_string(points.back().Level);
    std::vector<std::string> problems;
    // A slope within rounding of zero is level, not rising.
    if (detourSlope <= 1e-9) {
        problems.push_back("the detours of " + span + " do not rise: their least-squares slope is " +
                           figure(detourSlope) + " a level");
    }
    // Equal slopes are allowed; the margin keeps rounding from turning them into a problem.
    if (optimumSlope > detourSlope + 1e-9) {
        problems.push_back("the optimum of " + span + " climbs more steeply than their detours: a slope of " +
                           figure(optimumSlope) + " moves a level against " + figure(detourSlope) + " detours");
    }
    return problems;
}

// A broken rule that is not enforced stays in the report but does not change this result. A report
// without verdicts passes.
bool Passes(const FileReport& report) {
    const auto broken = [](const RuleVerdict& v) { return v.Enforced && !v.Ok; };
    if (std::any_of(report.Rules.begin(), report.Rules.end(), broken)) return false;
    for (const LevelReport& level : report.Levels) {
        if (std::any_of(level.Rules.begin(), level.Rules.end(), broken)) return false;
    }
    return true;
}

}  // namespace velmor::tools
