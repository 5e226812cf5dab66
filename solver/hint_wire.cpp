// A hint's question and answer as lines of bytes. The first line names the kind and its version,
// so that a page and a worker of different versions refuse each other instead of misreading.
#include "solver/hint_wire.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "game/slide.h"

namespace velmor::solver {
namespace {

constexpr std::string_view kQuestionTag = "velmor-hint-question 1";
// The readers compare the whole first line with a tag, number included, so a change to a message's
// layout needs a new number in its tag, or an old reader would take the new layout for its own.
constexpr std::string_view kAnswerTag = "velmor-hint-answer 1";
constexpr std::string_view kFailureTag = "velmor-hint-failure 1";

// The pieces of a text between its separators: its lines at '\n' (a last line without an end
// counts too), a line's words at ' '.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The pieces are views into `text` and live no longer than its bytes. Empty pieces inside are
    // kept: "a\n\nb" gives "a", "" and "b", so an empty row keeps its place, and a doubled space
    // adds an empty word that upsets the word counts checked later. Empty text gives no pieces at
    // all, so callers test for that before they look at the first.
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        // The piece after the last separator is added only when it has bytes: "a\n" is one line,
        // not two.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return pieces;
}

std::vector<std::string_view> SplitLines(std::string_view text) { return Split(text, '\n'); }
std::vector<std::string_view> Words(std::string_view line) { return Split(line, ' '); }

template <typename Number>
bool ReadNumber(std::string_view word, Number& number) {
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, number);
    // The number must fill the whole word: "12x" stops at the x and is refused, as is a value too
    // large for the type. `number` may have been set even so, so use it only after true.
    return error == std::errc() && stop == end && !word.empty();
}

// Seconds travel as whole microseconds: finer than any budget or measurement needs, and read
// and written with the integer routines alone, which keeps the floating-point reading of the C
// library out of the page's module.
std::string SecondsText(double seconds) {
    // A negative time is written as 0, and 1.5 seconds as 1500000.
    return std::to_string(static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 1e6)));
}

bool ReadSeconds(std::string_view word, double& seconds) {
    std::uint64_t microseconds = 0;
    if (!ReadNumber(word, microseconds)) return false;
    seconds = static_cast<double>(microseconds) / 1e6;
    return true;
}

void AddLines(std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
}

// StatusOfWord finds a status by comparing with these words, so each word is spelled only here. A
// new status needs a case here and a place in the list there, or its answer cannot be read back.
const char* StatusWord(HintStatus status) {
    switch (status) {
        case HintStatus::Proven: return "proven";
        case HintStatus::NotProven: return "not-proven";
        case HintStatus::NoWay: return "no-way";
        case HintStatus::NotThisLevel: return "not-this-level";
    }
    return "";
}

std::optional<HintStatus> StatusOfWord(std::string_view word) {
    for (HintStatus status : {HintStatus::Proven, HintStatus::NotProven, HintStatus::NoWay, HintStatus::NotThisLevel}) {
        if (word == StatusWord(status)) return status;
    }
    return std::nullopt;
}

// A list of moves in their notation after a word: "path r3c5R r2c2L", "solution".
std::string MovesLine(std::string_view word, const std::vector<game::Move>& moves) {
    // With no moves the line is the word alone, which ReadMovesLine takes as an empty list.
    std::string line(word);
    for (const game::Move& move : moves) line += ' ' + game::FormatMove(move);
    return line;
}

// Reads a line that MovesLine wrote with `word`.
bool ReadMovesLine(std::string_view line, std::string_view word, std::vector<game::Move>& moves) {
    // Moves are added as they are read, so a bad word leaves the earlier ones in `moves`; both
    // callers then drop the whole question or answer.
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0] != word) return false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::optional<game::Move> move = game::ParseMove(words[i]);
        if (!move) return false;
        moves.push_back(*move);
    }
    return true;
}

}  // namespace

std::string FormatHintQuestion(const game::LevelLayout& level, const game::GameState& position,
                               const HintBudget& budget, const std::vector<game::Move>& optimalSolution) {
    // Only the position's board rows are sent. Its molecule is the level's, and ParseHintQuestion
    // copies it from there.
    const game::LevelLayout board = game::LayoutOfState(position);
    std::string text(kQuestionTag);
    text += "\nbudget " + SecondsText(budget.Seconds) + ' ' + std::to_string(budget.Positions) + ' ' +
            std::to_string(budget.SweepPositions) + '\n';
    // The row counts go ahead of the rows, so the reader takes rows by number and a row may be
    // empty or look like a keyword line.
    text +=
        "level " + std::to_string(level.BoardLines.size()) + ' ' + std::to_string(level.MoleculeLines.size()) + '\n';
    AddLines(text, level.BoardLines);
    AddLines(text, level.MoleculeLines);
    text += "position " + std::to_string(board.BoardLines.size()) + '\n';
    AddLines(text, board.BoardLines);
    // This line is written even without a solution, because the reader counts on one line after
    // the position's rows.
    text += MovesLine("solution", optimalSolution) + '\n';
    return text;
}

std::optional<HintQuestion> ParseHintQuestion(std::string_view text, std::string& problem) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || lines[0] != kQuestionTag) {
        problem = "it is not a hint question of this version";
        return std::nullopt;
    }
    HintQuestion question;
    std::size_t at = 1;
    // A missing line gives no words, so it fails the count test below like a damaged one; that
    // test comes first because the others index the words.
    const std::vector<std::string_view> budget =
        at < lines.size() ? Words(lines[at++]) : std::vector<std::string_view>{};
    if (budget.size() != 4 || budget[0] != "budget" || !ReadSeconds(budget[1], question.Budget.Seconds) ||
        !ReadNumber(budget[2], question.Budget.Positions) || !ReadNumber(budget[3], question.Budget.SweepPositions)) {
        problem = "its budget line is damaged";
        return std::nullopt;
    }
    std::size_t boardRows = 0;
    std::size_t moleculeRows = 0;
    const std::vector<std::string_view> level =
        at < lines.size() ? Words(lines[at++]) : std::vector<std::string_view>{};
    if (level.size() != 3 || level[0] != "level" || !ReadNumber(level[1], boardRows) ||
        !ReadNumber(level[2], moleculeRows) || lines.size() - at < boardRows + moleculeRows) {
        problem = "its level is damaged";
        return std::nullopt;
    }
    // Rows are copied whole, spaces included. HintService compares them with its engine's level to
    // decide whether the tables can stay, so a changed byte would mean making them anew.
    for (std::size_t i = 0; i < boardRows; ++i) question.Level.BoardLines.emplace_back(lines[at++]);
    for (std::size_t i = 0; i < moleculeRows; ++i) question.Level.MoleculeLines.emplace_back(lines[at++]);
    // This flag does not travel: both layouts get true here, whatever the sender's held.
    question.Level.BoardClosed = true;
    std::size_t positionRows = 0;
    const std::vector<std::string_view> position =
        at < lines.size() ? Words(lines[at++]) : std::vector<std::string_view>{};
    // The match is exact, since the solution line ends the question: "position 4" needs five more
    // lines, and a sixth is refused.
    if (position.size() != 2 || position[0] != "position" || !ReadNumber(position[1], positionRows) ||
        lines.size() - at != positionRows + 1) {
        problem = "its position is damaged";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < positionRows; ++i) question.Position.BoardLines.emplace_back(lines[at++]);
    if (!ReadMovesLine(lines[at], "solution", question.OptimalSolution)) {
        problem = "its solution is damaged";
        return std::nullopt;
    }
    question.Position.MoleculeLines = question.Level.MoleculeLines;
    question.Position.BoardClosed = true;
    return question;
}

std::string FormatHintAnswer(const Hint& hint) {
    std::string text(kAnswerTag);
    text += '\n';
    text += StatusWord(hint.Status);
    // ParseHintReply reads these by place: status, moves, positions, seconds.
    text += ' ' + std::to_string(hint.Moves) + ' ' + std::to_string(hint.Positions) + ' ' + SecondsText(hint.Seconds);
    // The "-" stands for no first move and keeps the line at the two words the reader asks for.
    text += "\nfirst " + (hint.First ? game::FormatMove(*hint.First) : std::string("-"));
    text += '\n' + MovesLine("path", hint.Path) + '\n';
    return text;
}

std::string FormatHintFailure(std::string_view problem) {
    // The reader knows a failure by its tag and exactly two lines, so a line break inside the
    // words would make it unreadable. Empty words still give a second, empty line.
    std::string text(kFailureTag);
    text += '\n';
    // The words stay on one line.
    for (const char ch : problem) text += ch == '\n' ? ' ' : ch;
    text += '\n';
    return text;
}

HintReply ParseHintReply(std::string_view text) {
    HintReply reply;
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() == 2 && lines[0] == kFailureTag) {
        reply.Failure = std::string(lines[1]);
        return reply;
    }
    const auto damaged = [&reply] {
        reply.Answer.reset();
        reply.Failure = "the hint's answer could not be read";
        return reply;
    };
    if (lines.size() != 4 || lines[0] != kAnswerTag) return damaged();
    const std::vector<std::string_view> head = Words(lines[1]);
    Hint hint;
    // The status is looked up before the word count is tested, so an empty line has to be caught
    // here.
    const std::optional<HintStatus> status = head.empty() ? std::nullopt : StatusOfWord(head[0]);
    if (head.size() != 4 || !status || !ReadNumber(head[1], hint.Moves) || !ReadNumber(head[2], hint.Positions) ||
        !ReadSeconds(head[3], hint.Seconds)) {
        return damaged();
    }
    hint.Status = *status;
    const std::vector<std::string_view> first = Words(lines[2]);
    if (first.size() != 2 || first[0] != "first") return damaged();
    if (first[1] != "-") {
        hint.First = game::ParseMove(first[1]);
        if (!hint.First) return damaged();
    }
    if (!ReadMovesLine(lines[3], "path", hint.Path)) return damaged();
    // The answer is set only once all four lines have been read, so a reply never carries half a
    // hint, and `Failure` stays empty beside an answer.
    reply.Answer = std::move(hint);
    return reply;
}

}  // namespace velmor::solver
