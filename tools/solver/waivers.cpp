// Rules waived for named levels.
#include "tools/solver/waivers.h"

#include <algorithm>
#include <cstdlib>

namespace velmor::tools {

std::optional<std::vector<Waiver>> ParseWaivers(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
    const std::string rule = text.substr(0, colon);
    std::vector<Waiver> waivers;
    std::size_t at = colon + 1;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        char* end = nullptr;
        const long level = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || *end != '\0' || level < 1 || level > 255) return std::nullopt;
        waivers.push_back({rule, static_cast<int>(level)});
        at = comma + 1;
    }
    return waivers;
}

void ApplyWaivers(const std::vector<Waiver>& waivers, FileReport& report) {
    if (waivers.empty()) return;
    RuleVerdict stale{"waivers", true, true, {}};
    for (const Waiver& w : waivers) {
        RuleVerdict* waived = nullptr;
        for (LevelReport& level : report.Levels) {
            if (level.Number != w.Level) continue;
            for (RuleVerdict& v : level.Rules) {
                if (v.Rule == w.Rule) waived = &v;
            }
        }
        if (waived == nullptr || waived->Ok) {
            stale.Ok = false;
            stale.Problems.push_back(
                "the waiver of " + w.Rule + " for level " + std::to_string(w.Level) +
                (waived == nullptr ? " names a rule not judged there" : " is not needed: the rule holds"));
            continue;
        }
        waived->Enforced = false;
    }
    report.Rules.push_back(std::move(stale));
}

}  // namespace velmor::tools
