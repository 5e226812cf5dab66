// Rules waived for named levels.
#include "tools/solver/waivers.h"

#include <algorithm>
#include <cstdlib>

namespace velmor::tools {

std::optional<std::vector<Waiver>> ParseWaivers(const std::string& text) {
    const std::size_t colon = text.find(':');
    // A rule's name alone waives a rule of the file; the names are words with underscores.
    if (colon == std::string::npos) {
        // all_of is true for an empty range, so empty text has to be refused separately.
        const bool word = !text.empty() && std::all_of(text.begin(), text.end(),
                                                       [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
        if (!word) return std::nullopt;
        return std::vector<Waiver>{{text, 0}};
    }
    if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    const std::string rule = text.substr(0, colon);
    std::vector<Waiver> waivers;
    std::size_t at = colon + 1;
    // The <= lets a trailing comma through to one more pass, where the empty number is refused.
    // For "plans:36,42" (size 11), at goes 6, 9, 12 and the loop ends.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        char* end = nullptr;
        const long level = std::strtol(number.c_str(), &end, 10);
        // One bad number rejects the whole text. Level 0 is refused because Waiver keeps it for
        // rules of the file, and strtol clamps overflowing input, which then fails the upper
        // bound.
        if (number.empty() || *end != '\0' || level < 1 || level > 255) return std::nullopt;
        waivers.push_back({rule, static_cast<int>(level)});
        at = comma + 1;
    }
    return waivers;
}

// With no waivers the report stays untouched and gains no "waivers" rule.
void ApplyWaivers(const std::vector<Waiver>& waivers, FileReport& report) {
    if (waivers.empty()) return;
    RuleVerdict stale{"waivers", true, true, {}};
    for (const Waiver& w : waivers) {
        RuleVerdict* waived = nullptr;
        for (RuleVerdict& v : report.Rules) {
            if (w.Level == 0 && v.Rule == w.Rule) waived = &v;
        }
        for (LevelReport& level : report.Levels) {
            if (level.Number != w.Level) continue;
            for (RuleVerdict& v : level.Rules) {
                if (v.Rule == w.Rule) waived = &v;
            }
        }
        // A rule that holds stays enforced, and the remaining waivers are still applied.
        if (waived == nullptr || waived->Ok) {
            stale.Ok = false;
            const std::string where = w.Level == 0 ? " for the file" : " for level " + std::to_string(w.Level);
            stale.Problems.push_back(
                "the waiver of " + w.Rule + where +
                (waived == nullptr ? " names a rule not judged there" : " is not needed: the rule holds"));
            continue;
        }
        // Ok and Problems are left alone, so the known failure still shows in the report.
        waived->Enforced = false;
    }
    // Appended after the loop, so no waiver can match this verdict and waive it.
    report.Rules.push_back(std::move(stale));
}

}  // namespace velmor::tools
