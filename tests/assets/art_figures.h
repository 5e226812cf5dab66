// Measures of the generated pictures shared by the asset tests: the contrast of two colours, and
// a way to print the figures behind each rule (bench/art_figures.sh asks for them).
#pragma once

#include <cstdint>
#include <iostream>

namespace velmor::tools::testing {

// The contrast ratio of two screen colours (0xRRGGBB), spelled out here independently of the art:
// each component taken out of its sRGB curve, weighted into a relative luminance, then
// (L1 + 0.05) / (L2 + 0.05) with the lighter colour above. 1 for equal colours, 21 for black and
// white.
double RelativeLuminance(std::uint32_t pixel);
double Contrast(std::uint32_t a, std::uint32_t b);
// The contrast of two relative luminances.
double LuminanceContrast(double a, double b);

// Perceived brightness of a pixel, 0 to 255.
double Brightness(std::uint32_t pixel);

// Where the tests write the figures they measure: standard output when VELMOR_ART_FIGURES is
// set in the environment, nowhere otherwise, so that an ordinary test run stays quiet.
std::ostream& Figures();

}  // namespace velmor::tools::testing
