// The hint line's sharpness on screens of several sizes: soft pixels per solid pixel when the
// screen's own rendering draws it, beside the client picture enlarged (as with --classic), and
// at 1 times for reference. bench/sharpness.sh runs it; docs/screen-rendering.md keeps the figures.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/sharpness.h"

int main(int argc, char** argv) {
    std::vector<double> scales;
    for (int i = 1; i < argc; ++i) scales.push_back(std::atof(argv[i]));
    if (scales.empty()) scales = {1.5, 1.9, 2, 3, 4};
    std::printf("%-8s %-14s %-14s\n", "factor", "own rendering", "enlarged");
    std::printf("%-8s %-14.2f %-14.2f\n", "1", velmor::testing::HintLineSoftness(1, true),
                velmor::testing::HintLineSoftness(1, false));
    for (double scale : scales) {
        std::printf("%-8g %-14.2f %-14.2f\n", scale, velmor::testing::HintLineSoftness(scale, true),
                    velmor::testing::HintLineSoftness(scale, false));
    }
    return 0;
}
