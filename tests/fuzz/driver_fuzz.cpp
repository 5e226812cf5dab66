// Fuzzes the headless driver's command reader with the real game behind it: any script runs
// against a fresh game in a small game folder without a crash, a hang or a sanitizer report.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "app/game_form.h"
#include "platform/bitmap.h"
#include "platform/headless/headless_application.h"
#include "tests/app/game_dir.h"
#include "tools/headless/driver.h"
#include "tools/headless/state_dump.h"

namespace {

// The script without its "shot" lines, which would write pictures wherever they name.
std::string WithoutShots(std::string_view script) {
    std::string kept;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line.substr(first, 4) != "shot") {
            kept.append(line);
            kept.push_back('\n');
        }
        start = end + 1;
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmor;
    // The folder holds four small levels, tiny pictures and a short tune; the score file and the
    // progress file each run leaves (and the files it kept aside) are removed so that every run
    // starts alike.
    static app::testing::GameDir folder;
    // The files never change from run to run, so each picture is decoded once and its pixels
    // kept; every run still opens each file and checks its share of the pictures' memory.
    platform::KeepDecodedPictures(true);
    std::error_code ec;
    std::filesystem::remove(scores::kScoreFileName, ec);
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        if (entry.path().filename().string().starts_with(scores::kProgressFileName)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }

    platform::HeadlessApplication app;
    app::TGameForm form(app);
    app.Run(form);
    std::istringstream in(WithoutShots(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::ostringstream out;
    std::ostringstream err;
    tools::RunScript(in, out, err, app, form, [&] { return tools::StateJson(form, app); });
    return 0;
}
