// The JSON objects of velmor-solve --json, built with nlohmann::json.
#include "tools/solver/report_json.h"

#include <map>
#include <nlohmann/json.hpp>

#include "game/game_state.h"
#include "game/level_table.h"
#include "game/slide.h"
#include "solver/problem.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"

namespace velmor::tools {
namespace {

using json = nlohmann::ordered_json;

// Searched is tested first, so the status stored in Result is reported only for a level that was
// searched.
const char* StatusName(const LevelReport& level) {
    if (!level.Searched) return "not_searched";
    switch (level.Result.Status) {
        case solver::SolveStatus::Solved: return "solved";
        case solver::SolveStatus::Found: return "found";
        case solver::SolveStatus::Unsolvable: return "unsolvable";
        case solver::SolveStatus::GaveUp: return "gave_up";
    }
    // Each enumerator listed above returns from the switch, so this line serves only a status
    // value outside them.
    return "gave_up";
}

// Tests whether a value is present, not what it is: an optional holding 0 is written as 0, and
// only an empty one becomes null.
template <typename T>
json OrNull(const std::optional<T>& value) {
    return value ? json(*value) : json(nullptr);
}

json MoveList(const std::vector<game::Move>& moves) {
    // A default-constructed json is null, so starting from an array makes an empty solution come
    // out as [] instead.
    json list = json::array();
    for (const game::Move& m : moves) list.push_back(game::FormatMove(m));
    return list;
}

// The measures of one solution: its moves, the ones that repeat an earlier move, the share of
// distinct moves, and the atoms it leaves where they started.
void AddMeasures(json& out, const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const std::vector<int> repeated = RepeatedMoves(moves);
    out["moves"] = MoveList(moves);
    out["repeated_moves"] = repeated;
    // Ten moves of which two are repeats give 8 here and a share of 0.8 below. The sizes are
    // unsigned, so the subtraction relies on RepeatedMoves listing no more entries than there are
    // moves.
    out["distinct_moves"] = moves.size() - repeated.size();
    // With no moves the division would be 0 / 0, a NaN that JSON cannot hold, so an empty list
    // counts as fully distinct.
    out["distinct_share"] =
        moves.empty() ? 1.0 : static_cast<double>(moves.size() - repeated.size()) / static_cast<double>(moves.size());
    out["preplaced_atoms"] = PreplacedAtoms(level, moves);
}

// Sets three keys of `out`, "ok" among them. Problems are listed for rules that are not enforced
// too, each marked as such, but those rules cannot turn "ok" false.
void AddRules(json& out, const std::vector<RuleVerdict>& rules) {
    json verdicts = json::object();
    json problems = json::array();
    for (const RuleVerdict& v : rules) {
        verdicts[v.Rule] = v.Ok;
        for (const std::string& p : v.Problems)
            problems.push_back({{"rule", v.Rule}, {"problem", p}, {"enforced", v.Enforced}});
    }
    out["rules"] = verdicts;
    out["problems"] = problems;
    // An empty rule list gives true.
    out["ok"] = std::none_of(rules.begin(), rules.end(), [](const RuleVerdict& v) { return v.Enforced && !v.Ok; });
}

// Text of the level file as JSON strings: bytes that are no UTF-8 are replaced, so that a broken
// file still gets its report.
std::string Line(const json& out) { return out.dump(-1, ' ', false, json::error_handler_t::replace); }

// The level's name on the side panel, its two lines joined by a blank; null for a number the
// game names no level for. The level design scripts write it into the level file's header lines.
json NameOf(int number) {
    const game::LevelEntry* entry = game::LevelEntryOf(number);
    if (entry == nullptr) return nullptr;
    // Both arms are built as std::string, so a missing upper line leaves the lower one alone, with
    // no blank in front.
    return entry->UpperName == nullptr ? std::string(entry->LowerName)
                                       : std::string(entry->UpperName) + " " + entry->LowerName;
}

json Layout(const game::LevelLayout& level) {
    json out;
    out["board"] = level.BoardLines;
    out["molecule"] = level.MoleculeLines;
    return out;
}

}  // namespace

// The keys are written in the order they are set here, since ordered_json keeps insertion order.
// Most values that are not known stay in the object as null, so a reader finds the same keys for
// each level; only "stored" is left out altogether. Layout is dereferenced untested and must be
// set.
std::string LevelJson(const LevelReport& level) {
    const solver::SolveResult& r = level.Result;
    json out;
    out["level"] = level.Number;
    out["name"] = NameOf(level.Number);
    out.update(Layout(*level.Layout));
    out["rows"] = level.Rows;
    out["columns"] = level.Columns;
    out["atoms"] = level.Atoms;
    // The map is sorted, so the kinds come out in the order of their codes, not in the order the
    // board shows them.
    std::map<std::string, int> kinds;
    for (const std::string& row : level.Layout->BoardLines) {
        for (char code : row) {
            // The cast keeps codes above 127 from turning negative where char is signed. The key
            // is built as a string because a bare char would be taken as a number.
            if (game::IsAtom(static_cast<std::uint8_t>(code))) ++kinds[std::string(1, code)];
        }
    }
    out["kinds"] = kinds;
    out["placements"] = level.Placements;
    out["status"] = StatusName(level);
    out["optimum"] = OrNull(level.Optimum());
    // A proven optimum takes precedence over the bound the search reports; without a search there
    // is no bound at all.
    out["lower_bound"] = level.Searched ? json(level.Optimum().value_or(r.LowerBound)) : json(nullptr);
    out["proven"] = level.Optimum().has_value();
    out["simple_bound"] = OrNull(level.SimpleBound);
    out["detours"] = OrNull(level.Detours());
    out["detours_at_least"] = OrNull(level.DetoursAtLeast());
    AddMeasures(out, *level.Layout, r.Moves);
    // Either part is enough for the object. With only a bound it holds no move measures, and with
    // only moves its "bound" is null.
    if (level.StoredMoves != nullptr || level.StoredBound) {
        json stored;
        if (level.StoredMoves != nullptr) AddMeasures(stored, *level.Layout, *level.StoredMoves);
        stored["bound"] = OrNull(level.StoredBound);
        out["stored"] = stored;
    }
    out["positions"] = r.Nodes;
    out["seconds"] = r.Seconds;
    // The designer's figures; null where they are not known (a level not proven, a count that
    // passed its limit of positions).
    const bool counted = level.Plans && level.Plans->Counted;
    // `counted` also guards the dereference: it is true only when Plans is present.
    out["plans"] = counted ? json(level.Plans->Plans) : json(nullptr);
    // Unlike its neighbours this is false, not null, when nothing was counted.
    out["plans_more_than_limit"] = counted && level.Plans->MoreThanLimit;
    // Asks only for Plans itself, so the positions visited are reported even when the count did
    // not finish.
    out["plan_positions"] = level.Plans ? json(level.Plans->Positions) : json(nullptr);
    out["solo_walk"] = level.Shape ? json(level.Shape->LongestSoloWalk) : json(nullptr);
    out["alternation"] = level.Shape ? json(level.Shape->LongestAlternation) : json(nullptr);
    AddRules(out, level.Rules);
    return Line(out);
}

std::string FileJson(const FileReport& report) {
    json out;
    out["file"] = report.Path;
    out["levels"] = report.LevelCount;
    out["first_level"] = report.FirstNumber;
    out["mirror_symmetric"] = report.MirrorSymmetric;
    if (report.MostAlike) {
        // nlohmann::json reads a braced list as an object when each element is a pair that starts
        // with a string, which is what makes the outer braces an object here.
        out["most_alike"] = {{"levels", {report.MostAlike->First, report.MostAlike->Second}},
                             {"share", report.MostAlike->Share}};
    } else {
        out["most_alike"] = nullptr;
    }
    if (report.DetourCurve) {
        out["detour_curve"] = {{"detours_slope", report.DetourCurve->Detours},
                               {"optimum_slope", report.DetourCurve->Optimum}};
    } else {
        out["detour_curve"] = nullptr;
    }
    out["positions"] = report.Nodes;
    out["seconds"] = report.Seconds;
    AddRules(out, report.Rules);
    // Must follow AddRules, which has just set "ok" from the file's own rules; this replaces it
    // with the verdict of Passes on the whole report. In the other order the narrower verdict
    // would win.
    out["ok"] = Passes(report);
    return Line(out);
}

std::string BoundJson(int number, const game::LevelLayout& level, std::optional<int> lowerBound,
                      std::optional<int> simpleBound) {
    json out;
    out["level"] = number;
    out["name"] = NameOf(number);
    out.update(Layout(level));
    out["lower_bound"] = OrNull(lowerBound);
    out["simple_bound"] = OrNull(simpleBound);
    return Line(out);
}

// Collects the floor cells first, then walks that one list for the cells, the slides and the runs,
// so all three share its order. The state is never changed, which keeps the level's atoms in place
// as obstacles for each traced slide.
std::string SlidesJson(int number, const game::LevelLayout& level, bool runs) {
    const game::GameState state = solver::StateOfLevel(level);
    json out;
    out["level"] = number;
    out["name"] = NameOf(number);
    out.update(Layout(level));
    std::vector<game::CellPos> floor;
    for (int r = 1; r <= state.BoardRows; ++r) {
        for (int c = 1; c <= state.BoardWidth; ++c) {
            // Anything but a wall counts, so cells under the level's atoms are in the list too.
            if (game::BoardCell(state, r, c) != game::kWall) floor.push_back({r, c});
        }
    }
    json cells = json::array();
    json slides = json::array();
    for (const game::CellPos from : floor) {
        cells.push_back({from.Row, from.Col});
        // A cell that holds an atom stays in "floor" but starts no slide.
        if (game::BoardCell(state, from.Row, from.Col) != game::kFloor) continue;
        for (const game::Direction dir : game::kDirections) {
            const game::SlidePath path = game::TraceSlide(state, from, dir);
            // A slide blocked at once is no move and is left out.
            if (path.Length == 0) continue;
            const game::CellPos stop = path.Stop();
            // LetterOf's result is wrapped in a string, since a char would be written as its
            // numeric code.
            slides.push_back({from.Row, from.Col, std::string(1, game::LetterOf(dir)), stop.Row, stop.Col});
        }
    }
    out["floor"] = cells;
    out["slides"] = slides;
    if (runs) {
        // The runs depend on the walls alone, which the search's own table already holds.
        const solver::Problem pb = solver::PrepareProblem(level);
        json table = json::array();
        // The outer list is the destination and the inner one the start: with floor cells A, B, C
        // in order, the third entry of the first list is the distance from C to A. Readers match
        // both indexes against "floor".
        for (const game::CellPos to : floor) {
            json row = json::array();
            for (const game::CellPos from : floor) {
                const int d = pb.Distance(solver::CellOf(to.Row, to.Col), solver::CellOf(from.Row, from.Col));
                // Distances from kUnreachable up mean there is no way, and become null so that the
                // marker value does not pass for a real count.
                row.push_back(d >= solver::kUnreachable ? json(nullptr) : json(d));
            }
            table.push_back(row);
        }
        out["runs"] = table;
    }
    return Line(out);
}

}  // namespace velmor::tools
