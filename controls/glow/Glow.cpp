#include "controls/glow/Glow.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <list>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glow {

namespace {

// Radius² below which the weight is flat: the ring meets the inner disc at r = 0.77.
constexpr double kInnerDiscLimit = 0.5929;
constexpr float kInnerDiscWeight = 0.16f;
// Radius of the ring's crest, where its weight is 1.
constexpr double kRingCrest = 0.875;

// The blend is defined with ties going to even; run it under round-to-nearest whatever mode the
// caller left set, and hand the caller's mode back afterwards.
class RoundToNearest {
public:
    RoundToNearest() : saved_(std::fegetround()) {
        if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    ~RoundToNearest() {
        if (saved_ != FE_TONEAREST && saved_ >= 0) std::fesetround(saved_);
    }
    RoundToNearest(const RoundToNearest&) = delete;
    RoundToNearest& operator=(const RoundToNearest&) = delete;

private:
    int saved_;
};

// background × k + colour × w, formed in double and rounded to the nearest integer, ties to even.
// With a strength in 0..1, w and k lie in 0..1 and the result stays within a byte; a larger or
// negative strength can push it outside, so it is clamped to 0..255 rather than wrapped.
inline uint8_t Blend(double background, double color, float k, float w) {
    const double value =
        std::nearbyint(background * static_cast<double>(k) + color * static_cast<double>(w));
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

// The weights of one pixel inside the ellipse, d = u² + v² < 1 being its squared radius.
struct Weights {
    float k, w;
    bool white;
};

inline Weights WeightsAt(float d, bool whiteCore, double strength) {
    float w = kInnerDiscWeight;
    bool white = false;
    if (d >= kInnerDiscLimit) {
        const float r = std::sqrt(d);
        w = static_cast<float>(1.0 - 8.0 * std::fabs(static_cast<double>(r) - kRingCrest));
        if (whiteCore) {
            w *= 2.0f;
            if (w > 1.0f) {
                white = true;
                w = 2.0f - w;
            }
        }
    }
    w = static_cast<float>(static_cast<double>(w) * strength);
    return {static_cast<float>(1.0 - static_cast<double>(w)), w, white};
}

// Blend's rounding without a library call, in the current mode (round-to-nearest, ties to even,
// here). The processor's own conversion rounds that way; elsewhere adding and taking away
// 1.5 × 2^52 does, for magnitudes below 2^51.
inline double RoundInMode(double value) {
#if defined(__SSE2__)
    return static_cast<double>(_mm_cvtsd_si64(_mm_set_sd(value)));
#else
    constexpr double kRound = 6755399441055744.0;
    return (value + kRound) - kRound;
#endif
}

// Blend, for any weights. A value beyond -1..256 gives the same byte as that bound, and the
// bound keeps it within reach of the rounding above.
inline uint8_t FastBlend(double background, double color, double k, double w) {
    const double value = std::clamp(background * k + color * w, -1.0, 256.0);
    return static_cast<uint8_t>(std::clamp(RoundInMode(value), 0.0, 255.0));
}

// Blend for weights in 0..1: k + w exceeds 1 by a float's rounding at most, so the value lies in
// 0..255 + 2^-16 and rounds into a byte without a clamp.
inline uint8_t UnitBlend(double background, double color, double k, double w) {
#if defined(__SSE2__)
    return static_cast<uint8_t>(_mm_cvtsd_si32(_mm_set_sd(background * k + color * w)));
#else
    return static_cast<uint8_t>(RoundInMode(background * k + color * w));
#endif
}

} // namespace

void RenderGlow(uint8_t* bits, int strideBytes, int lastColumn, int lastRow, bool whiteCore,
                uint32_t color, float strength) {
    // Fewer than two columns or rows would divide by zero below: no ring is defined there.
    if (bits == nullptr || lastColumn < 1 || lastRow < 1) return;
    if (static_cast<long long>(strideBytes) < (static_cast<long long>(lastColumn) + 1) * 4) return;
    // A NaN or infinite strength would make every blend NaN.
    if (!std::isfinite(strength)) return;

    const RoundToNearest roundToNearest;

    const double red = static_cast<double>(color & 0xFFu);
    const double green = static_cast<double>((color >> 8) & 0xFFu);
    const double blue = static_cast<double>((color >> 16) & 0xFFu);
    const double strengthD = static_cast<double>(strength);

    // Every stored value is a float, each formed from its expression in double and rounded once
    // when stored. All products below are exact in double, so a fused multiply-add changes
    // nothing.
    const float sx = static_cast<float>(2.0 / lastColumn);
    const float sy = static_cast<float>(2.0 / lastRow);

    for (long long y = 0; y <= lastRow; ++y) {
        const float v = static_cast<float>(static_cast<double>(y) * sy - 1.0);
        const double vv = static_cast<double>(v) * v;
        uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * strideBytes;

        for (long long x = 0; x <= lastColumn; ++x) {
            const float u = static_cast<float>(static_cast<double>(x) * sx - 1.0);
            const float d = static_cast<float>(static_cast<double>(u) * u + vv);
            if (d >= 1.0f) continue; // on or outside the ellipse

            const auto [k, w, white] = WeightsAt(d, whiteCore, strengthD);

            uint8_t* pixel = row + x * 4;
            pixel[0] = Blend(white ? 255.0 : pixel[0], blue, k, w);
            pixel[1] = Blend(white ? 255.0 : pixel[1], green, k, w);
            pixel[2] = Blend(white ? 255.0 : pixel[2], red, k, w);
            // pixel[3] carries no colour and is left as it is.
        }
    }
}

GlowShape::GlowShape(int lastColumn, int lastRow, bool whiteCore, float strength)
    : lastColumn_(lastColumn), lastRow_(lastRow) {
    if (lastColumn < 1 || lastRow < 1 || !std::isfinite(strength)) return;
    const RoundToNearest roundToNearest;
    const double strengthD = static_cast<double>(strength);
    // As RenderGlow forms them, value for value.
    const float sx = static_cast<float>(2.0 / lastColumn);
    const float sy = static_cast<float>(2.0 / lastRow);
    rowStart_.reserve(static_cast<std::size_t>(lastRow) + 2);
    innerRun_.reserve(static_cast<std::size_t>(lastRow) + 1);
    for (long long y = 0; y <= lastRow; ++y) {
        rowStart_.push_back(pixels_.size());
        const float v = static_cast<float>(static_cast<double>(y) * sy - 1.0);
        const double vv = static_cast<double>(v) * v;
        // The squared radius grows away from the middle along a row, so the inner disc is one run.
        int innerFirst = 0, innerEnd = 0;
        for (long long x = 0; x <= lastColumn; ++x) {
            const float u = static_cast<float>(static_cast<double>(x) * sx - 1.0);
            const float d = static_cast<float>(static_cast<double>(u) * u + vv);
            if (d >= 1.0f) continue;
            ++covered_;
            if (d < kInnerDiscLimit) {
                if (innerEnd == innerFirst) innerFirst = static_cast<int>(x);
                innerEnd = static_cast<int>(x) + 1;
                continue;
            }
            const auto [k, w, white] = WeightsAt(d, whiteCore, strengthD);
            pixels_.push_back({static_cast<int>(x), w, white ? Blend::White : Blend::Ring});
            if (!(k >= 0.0f && k <= 1.0f && w >= 0.0f && w <= 1.0f)) unitWeights_ = false;
        }
        innerRun_.emplace_back(innerFirst, innerEnd);
    }
    rowStart_.push_back(pixels_.size());
    // The inner disc's weights do not depend on the radius.
    const Weights inner = WeightsAt(0.0f, whiteCore, strengthD);
    innerK_ = inner.k;
    innerW_ = inner.w;
}

std::shared_ptr<const GlowShape::InnerTable> GlowShape::InnerTableFor(uint32_t color) const {
    color &= 0xFFFFFFu;
    const std::lock_guard lock(tablesMutex_);
    for (const auto& [c, table] : tables_)
        if (c == color) return table;
    auto table = std::make_shared<InnerTable>();
    const double channels[3] = {static_cast<double>((color >> 16) & 0xFFu),
                                static_cast<double>((color >> 8) & 0xFFu),
                                static_cast<double>(color & 0xFFu)};
    for (int ch = 0; ch < 3; ++ch)
        for (int b = 0; b < 256; ++b)
            (*table)[ch * 256 + b] = FastBlend(b, channels[ch], innerK_, innerW_);
    constexpr std::size_t kMaxTables = 4;
    if (tables_.size() == kMaxTables) tables_.erase(tables_.begin());
    tables_.emplace_back(color, table);
    return table;
}

void BlendGlow(const GlowShape& shape, uint8_t* bits, int strideBytes, uint32_t color) {
    if (bits == nullptr || shape.Empty()) return;
    if (static_cast<long long>(strideBytes) < (static_cast<long long>(shape.lastColumn_) + 1) * 4)
        return;
    const RoundToNearest roundToNearest;
    const double red = static_cast<double>(color & 0xFFu);
    const double green = static_cast<double>((color >> 8) & 0xFFu);
    const double blue = static_cast<double>((color >> 16) & 0xFFu);
    const GlowShape::Pixel* pixels = shape.pixels_.data();
    const auto table = shape.InnerTableFor(color);
    const uint8_t* inner = table->data();
    const auto blendAll = [&](auto blend) {
        for (std::size_t y = 0; y + 1 < shape.rowStart_.size(); ++y) {
            uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * strideBytes;
            const auto [innerFirst, innerEnd] = shape.innerRun_[y];
            for (uint8_t *pixel = row + static_cast<std::ptrdiff_t>(innerFirst) * 4,
                         *end = row + static_cast<std::ptrdiff_t>(innerEnd) * 4;
                 pixel < end; pixel += 4) {
                pixel[0] = inner[pixel[0]];
                pixel[1] = inner[256 + pixel[1]];
                pixel[2] = inner[512 + pixel[2]];
            }
            for (std::size_t i = shape.rowStart_[y], end = shape.rowStart_[y + 1]; i < end; ++i) {
                const GlowShape::Pixel p = pixels[i];
                // As the weights were formed: the background's weight from the colour's.
                const float k = static_cast<float>(1.0 - static_cast<double>(p.w));
                uint8_t* pixel = row + static_cast<std::ptrdiff_t>(p.x) * 4;
                if (p.blend == GlowShape::Blend::White) {
                    pixel[0] = blend(255.0, blue, k, p.w);
                    pixel[1] = blend(255.0, green, k, p.w);
                    pixel[2] = blend(255.0, red, k, p.w);
                } else {
                    const double b = pixel[0], g = pixel[1], r = pixel[2];
                    pixel[0] = blend(b, blue, k, p.w);
                    pixel[1] = blend(g, green, k, p.w);
                    pixel[2] = blend(r, red, k, p.w);
                }
            }
        }
    };
    if (shape.unitWeights_)
        blendAll(UnitBlend);
    else
        blendAll(FastBlend);
}

namespace {

// The shapes used last, the most recent first, within a budget of pixels: the board page needs a
// few dozen kilobytes, and a designer resizing a circle over and over cannot make it grow.
class ShapeStore {
public:
    std::shared_ptr<const GlowShape> Get(int lastColumn, int lastRow, bool whiteCore,
                                         float strength) {
        uint32_t strengthBits;
        std::memcpy(&strengthBits, &strength, sizeof strengthBits);
        const Key key{lastColumn, lastRow, whiteCore, strengthBits};
        const std::lock_guard lock(mutex_);
        for (auto it = shapes_.begin(); it != shapes_.end(); ++it)
            if (it->key == key) {
                shapes_.splice(shapes_.begin(), shapes_, it);
                return it->shape;
            }
        auto shape = std::make_shared<const GlowShape>(lastColumn, lastRow, whiteCore, strength);
        pixels_ += shape->Size();
        shapes_.push_front({key, shape});
        while (shapes_.size() > 1 && (pixels_ > kPixelBudget || shapes_.size() > kMaxShapes)) {
            pixels_ -= shapes_.back().shape->Size();
            shapes_.pop_back();
        }
        return shape;
    }

private:
    static constexpr std::size_t kPixelBudget = 1u << 18; // 4 MiB of shapes
    static constexpr std::size_t kMaxShapes = 64;
    struct Key {
        int lastColumn, lastRow;
        bool whiteCore;
        uint32_t strengthBits;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const GlowShape> shape;
    };
    std::mutex mutex_;
    std::list<Entry> shapes_;
    std::size_t pixels_ = 0;
};

} // namespace

std::shared_ptr<const GlowShape> SharedGlowShape(int lastColumn, int lastRow, bool whiteCore,
                                                 float strength) {
    static ShapeStore store;
    return store.Get(lastColumn, lastRow, whiteCore, strength);
}

} // namespace glow
