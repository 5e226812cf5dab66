// The contrast formula and the figure printing of the asset tests.
#include "art_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <streambuf>

namespace velmor::tools::testing {
namespace {

// Components up to 10 fall on the straight part of the sRGB curve: 10 / 255 = 0.039, divided by
// 12.92, gives 0.003.
double Linear(std::uint32_t component) {
    const double v = component / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
protected:
    // No buffer is ever set, so each character lands here; returning it rather than EOF reports
    // success and keeps the stream good.
    int overflow(int c) override { return c; }
};

}  // namespace

double RelativeLuminance(std::uint32_t pixel) {
    return 0.2126 * Linear((pixel >> 16) & 0xFF) + 0.7152 * Linear((pixel >> 8) & 0xFF) + 0.0722 * Linear(pixel & 0xFF);
}

// Argument order does not matter, and the 0.05 keeps black from dividing by zero: 1.05 / 0.05 =
// 21.
double LuminanceContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double Contrast(std::uint32_t a, std::uint32_t b) {
    return LuminanceContrast(RelativeLuminance(a), RelativeLuminance(b));
}

// Weights the components as stored, without Linear, so pure green gives about 150 of 255.
double Brightness(std::uint32_t pixel) {
    return 0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF);
}

std::ostream& Figures() {
    // Static, since the returned reference must outlive the call.
    static NullBuffer nothing;
    static std::ostream quiet(&nothing);
    return std::getenv("VELMOR_ART_FIGURES") != nullptr ? std::cout : quiet;
}

}  // namespace velmor::tools::testing
