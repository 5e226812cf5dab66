// What the real window must show at a given size: the game's own picture placed and enlarged as
// the platform places and enlarges it, for comparing with screenshots; and where the picture
// stands, for aiming clicks.
//
// usage: velmor-scale-picture IN.ppm OUT.ppm WIDTH HEIGHT
//        velmor-scale-picture --rect WIDTH HEIGHT      prints "LEFT TOP WIDTH HEIGHT"
//        velmor-scale-picture --point X Y WIDTH HEIGHT  prints the window pixel under the
//                                                       picture's pixel (X, Y)
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/picture_scaler.h"
#include "platform/window_scale.h"

namespace {

using velmor::platform::Canvas;
using velmor::platform::FitPicture;
using velmor::platform::PictureRect;

// A binary PPM as written by ImageMagick: "P6", width, height, 255, one blank, then the pixels.
bool ReadPpm(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 || width <= 0 ||
        height <= 0) {
        return false;
    }
    in.get();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) {
        return false;
    }
    pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) | (static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8) |
                    (static_cast<std::uint32_t>(rgb[3 * i + 2]) << 16);
    }
    return true;
}

bool WritePpm(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (const std::uint32_t p : pixels) {
        const char rgb[3] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                             static_cast<char>((p >> 16) & 0xFF)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--rect") {
        const PictureRect rect = FitPicture(Canvas::kWidth, Canvas::kHeight, std::stoi(args[1]), std::stoi(args[2]));
        std::cout << rect.Left << ' ' << rect.Top << ' ' << rect.Width << ' ' << rect.Height << '\n';
        return 0;
    }
    if (args.size() == 5 && args[0] == "--point") {
        const PictureRect rect = FitPicture(Canvas::kWidth, Canvas::kHeight, std::stoi(args[3]), std::stoi(args[4]));
        std::cout << velmor::platform::PictureToWindow(std::stoi(args[1]), rect.Left, rect.Width, Canvas::kWidth) << ' '
                  << velmor::platform::PictureToWindow(std::stoi(args[2]), rect.Top, rect.Height, Canvas::kHeight)
                  << '\n';
        return 0;
    }
    if (args.size() != 4) {
        std::cerr << "usage: velmor-scale-picture IN.ppm OUT.ppm WIDTH HEIGHT\n"
                     "       velmor-scale-picture --rect WIDTH HEIGHT\n"
                     "       velmor-scale-picture --point X Y WIDTH HEIGHT\n";
        return 2;
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
    if (!ReadPpm(args[0], width, height, picture)) {
        std::cerr << "velmor-scale-picture: " << args[0] << " is no binary PPM picture\n";
        return 1;
    }
    const int windowWidth = std::stoi(args[2]);
    const int windowHeight = std::stoi(args[3]);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(windowHeight));
    velmor::platform::PictureScaler scaler;
    scaler.Draw(picture.data(), width, height, window.data(), windowWidth, windowWidth, windowHeight,
                FitPicture(width, height, windowWidth, windowHeight));
    if (!WritePpm(args[1], windowWidth, windowHeight, window)) {
        std::cerr << "velmor-scale-picture: cannot write " << args[1] << '\n';
        return 1;
    }
    return 0;
}
