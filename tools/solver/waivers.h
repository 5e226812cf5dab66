// Rules waived for named levels (velmor-solve --waive): a level file that does not yet keep a
// rule of a finished set of levels on some levels still has every other rule enforced, and says
// in its test which failures are known.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/solver/level_report.h"

namespace velmor::tools {

struct Waiver {
    std::string Rule;
    int Level = 0;  // 0 for a rule of the file as a whole
};

// Reads "RULE:N,N,..." (for instance "plans:36,42") for a rule of named levels, or a bare
// "RULE" (for instance "detour_curve") for a rule of the whole file; none when the text is
// anything else.
std::optional<std::vector<Waiver>> ParseWaivers(const std::string& text);

// Marks each waived rule of the report, of its level or of the file, as not enforced. A waiver whose rule holds on its
// level, or is not judged there, is a fault of the waiver list, which would otherwise go on
// hiding the rule should it break again: each such waiver fails the file's rule "waivers".
void ApplyWaivers(const std::vector<Waiver>& waivers, FileReport& report);

}  // namespace velmor::tools
