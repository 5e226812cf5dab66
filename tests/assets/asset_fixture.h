// Helpers for the asset tests: small level files, reading files back, running the generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace velmor::tools::testing {

using velmor::testing::ScratchDir;

// Writes a level file of `levels` levels with CR LF lines. Every level gets a small walled board
// and a water molecule ("2L3") unless `molecules` gives it other rows.
void WriteLevelFile(const std::filesystem::path& path, int levels,
                    const std::map<int, std::vector<std::string>>& molecules = {});

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// Runs the generator program with the arguments; returns its exit status, its error output in
// `errors`.
int RunGenerator(const std::string& arguments, std::string& errors);

}  // namespace velmor::tools::testing
