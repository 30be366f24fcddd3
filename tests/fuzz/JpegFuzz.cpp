// The JPEG loader on any bytes: a picture, or false with a one-line reason and nothing else;
// never a crash, a hang, a leak or an exit.
#include "platform/jpeg/JpegDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// A few hundred bytes of arithmetic-coded data may declare tens of millions of pixels, which take
// seconds to decode (and ten times that instrumented) without anything being wrong. Fuzzing keeps
// to a smaller picture, so that a slow unit means a real hang; the limit itself is still checked.
constexpr size_t kFuzzPixelBytes = size_t{16} << 20;

void Check(const uint8_t* data, size_t size, bool palette) {
    jpeg::Image image;
    std::string error;
    jpeg::Options options;
    options.paletteDisplay = palette;
    options.maxPixelBytes = kFuzzPixelBytes;
    const bool ok = jpeg::Decode(data, size, image, error, options);
    if (!ok) {
        Require(!error.empty() && error.find('\n') == std::string::npos);
        Require(image.width == 0 && image.height == 0 && image.pixels.empty() &&
                image.palette.empty());
        return;
    }
    Require(error.empty() || error.find('\n') == std::string::npos);
    Require(image.width > 0 && image.height > 0);
    Require(image.width <= jpeg::kMaxDimension && image.height <= jpeg::kMaxDimension);
    const size_t pixels = size_t(image.width) * size_t(image.height);
    Require(pixels * 4 <= kFuzzPixelBytes);
    if (image.paletted) {
        Require(palette);
        Require(image.pixels.size() == pixels);
        Require(!image.palette.empty() && image.palette.size() <= 256);
        for (uint8_t index : image.pixels)
            Require(index < image.palette.size());
    } else {
        Require(image.pixels.size() == pixels * 4);
        Require(image.palette.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size, false);
    Check(data, size, true);
    return 0;
}
