// Fuzzes the BMP loader: any bytes either load as a picture no larger than allowed, or are
// refused with an error that names the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/bitmap.h"
#include "platform/error.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmor;
    using fuzz::Check;
    static fuzz::MemoryFile file;
    file.Fill(data, size);
    platform::Bitmap bitmap;
    try {
        bitmap.LoadFromFile(file.Path());
    } catch (const platform::Error& e) {
        Check(std::string(e.what()).rfind(file.Path() + ": ", 0) == 0);
        Check(bitmap.Empty());
        return 0;
    }
    Check(bitmap.Width() >= 1 && bitmap.Width() <= 4096 && bitmap.Height() >= 1 && bitmap.Height() <= 4096);
    Check(bitmap.Pixels().size() == static_cast<std::size_t>(bitmap.Width()) * bitmap.Height());
    // A picture is never larger than its file can describe: at least one bit a pixel.
    Check(bitmap.Pixels().size() <= size * 8);
    const platform::Bitmap icon = platform::ShrinkToFit(bitmap, 256);
    Check(icon.Width() <= 256 && icon.Height() <= 256 && !icon.Empty());
    return 0;
}
