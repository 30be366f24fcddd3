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
    rowRuns_.reserve(static_cast<std::size_t>(lastRow) + 2);
    for (long long y = 0; y <= lastRow; ++y) {
        rowRuns_.push_back(runs_.size());
        const float v = static_cast<float>(static_cast<double>(y) * sy - 1.0);
        const double vv = static_cast<double>(v) * v;
        for (long long x = 0; x <= lastColumn; ++x) {
            const float u = static_cast<float>(static_cast<double>(x) * sx - 1.0);
            const float d = static_cast<float>(static_cast<double>(u) * u + vv);
            if (d >= 1.0f) continue;
            ++covered_;
            const bool inner = d < kInnerDiscLimit;
            const int column = static_cast<int>(x);
            if (runs_.size() == rowRuns_.back() || runs_.back().inner != inner ||
                runs_.back().x + runs_.back().count != column)
                runs_.push_back({column, 0, static_cast<uint32_t>(ring_.k.size()), inner});
            ++runs_.back().count;
            if (inner) continue;
            const auto [k, w, white] = WeightsAt(d, whiteCore, strengthD);
            ring_.k.push_back(k);
            ring_.w.push_back(w);
            ring_.white.push_back(white ? 0x00FFFFFFu : 0u);
            ring_.anyWhite = ring_.anyWhite || white;
            if (!(k >= 0.0f && k <= 1.0f && w >= 0.0f && w <= 1.0f)) unitWeights_ = false;
        }
    }
    rowRuns_.push_back(runs_.size());
    // The inner disc's weights do not depend on the radius.
    const Weights inner = WeightsAt(0.0f, whiteCore, strengthD);
    innerK_ = inner.k;
    innerW_ = inner.w;
}

std::shared_ptr<const GlowShape::InnerBlend> GlowShape::InnerBlendFor(uint32_t color) const {
    color &= 0xFFFFFFu;
    const std::lock_guard lock(blendsMutex_);
    for (const auto& [c, blend] : blends_)
        if (c == color) return blend;
    auto blend = std::make_shared<InnerBlend>();
    auto& table = blend->table;
    const double channels[3] = {static_cast<double>((color >> 16) & 0xFFu),
                                static_cast<double>((color >> 8) & 0xFFu),
                                static_cast<double>(color & 0xFFu)};
    for (int ch = 0; ch < 3; ++ch)
        for (int b = 0; b < 256; ++b)
            table[ch * 256 + b] = FastBlend(b, channels[ch], innerK_, innerW_);
    // The fixed-point form is taken only where it gives the table's byte for every background
    // byte of every channel; ties and weights outside 0..1 are left to the table. For a
    // multiplier, the addend must keep (P + add) >> 8 at the table's byte for each P =
    // (b << 8) * mul >> 16: it lies between the largest 256 * T - P and the smallest
    // 256 * T + 255 - P, so a sum never passes 16 bits either.
    if (innerK_ >= 0.0 && innerK_ <= 1.0 && innerW_ >= 0.0 && innerW_ <= 1.0) {
        const long nearest = std::lround(innerK_ * 65536.0);
        for (const long mul : {nearest, nearest - 1, nearest + 1}) {
            if (mul < 0 || mul > 0xFFFF) continue;
            std::array<uint16_t, 3> add{};
            bool fits = true;
            for (int ch = 0; ch < 3 && fits; ++ch) {
                long low = 0, high = 0xFFFF;
                for (long b = 0; b < 256; ++b) {
                    const long product = ((b << 8) * mul) >> 16;
                    const long target = table[static_cast<std::size_t>(ch * 256 + b)];
                    low = std::max(low, 256 * target - product);
                    high = std::min(high, 256 * target + 255 - product);
                }
                fits = low <= high;
                add[static_cast<std::size_t>(ch)] = static_cast<uint16_t>(low);
            }
            if (!fits) continue;
            blend->fixedPoint = true;
            blend->mul = static_cast<uint16_t>(mul);
            blend->add = add;
            break;
        }
    }
    constexpr std::size_t kMaxBlends = 4;
    if (blends_.size() == kMaxBlends) blends_.erase(blends_.begin());
    blends_.emplace_back(color, blend);
    return blend;
}

namespace {

#if defined(__SSE2__)

// The glow colour's channels, each in both lanes.
struct RingColour {
    explicit RingColour(uint32_t color)
        : blue(_mm_set1_pd(static_cast<double>((color >> 16) & 0xFFu))),
          green(_mm_set1_pd(static_cast<double>((color >> 8) & 0xFFu))),
          red(_mm_set1_pd(static_cast<double>(color & 0xFFu))) {}
    __m128d blue, green, red;
};

// One or two neighbouring ring pixels, the three channels of each in double lanes: the same
// products and sum as Blend, rounded by the processor's conversion in the current mode (to
// nearest, ties to even, here). Outside 0..1 the weights can push a value past a byte: it is
// held within -1..256, which rounds to what the clamp to 0..255 gives, and the packing
// saturates it to a byte. The fourth byte of each pixel is carried over unchanged.
template <bool kUnit, bool kWhite, bool kPair>
inline void BlendRingPixels(const uint8_t* from, uint8_t* to, const double* k, const double* w,
                            const uint32_t* white, const RingColour& colour) {
    const __m128i zero = _mm_setzero_si128();
    __m128i pixels, mask = zero;
    __m128d kk, ww;
    if constexpr (kPair) {
        pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
        if constexpr (kWhite) mask = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(white));
        kk = _mm_loadu_pd(k);
        ww = _mm_loadu_pd(w);
    } else {
        int32_t one;
        std::memcpy(&one, from, 4);
        pixels = _mm_cvtsi32_si128(one);
        if constexpr (kWhite) {
            int32_t maskOne;
            std::memcpy(&maskOne, white, 4);
            mask = _mm_cvtsi32_si128(maskOne);
        }
        kk = _mm_load_sd(k);
        ww = _mm_load_sd(w);
    }
    // A white pixel blends with 255 in each colour channel.
    if constexpr (kWhite) pixels = _mm_or_si128(pixels, mask);
    const __m128i words = _mm_unpacklo_epi8(pixels, zero);
    const __m128i first = _mm_unpacklo_epi16(words, zero);  // b0 g0 r0 a0
    const __m128i second = _mm_unpackhi_epi16(words, zero); // b1 g1 r1 a1
    const __m128i bg = _mm_unpacklo_epi32(first, second);   // b0 b1 g0 g1
    const __m128i ra = _mm_unpackhi_epi32(first, second);   // r0 r1 a0 a1
    __m128d b = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(bg), kk), _mm_mul_pd(colour.blue, ww));
    __m128d g = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(bg, 8)), kk),
                           _mm_mul_pd(colour.green, ww));
    __m128d r = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(ra), kk), _mm_mul_pd(colour.red, ww));
    if constexpr (!kUnit) {
        const __m128d low = _mm_set1_pd(-1.0), high = _mm_set1_pd(256.0);
        b = _mm_min_pd(_mm_max_pd(b, low), high);
        g = _mm_min_pd(_mm_max_pd(g, low), high);
        r = _mm_min_pd(_mm_max_pd(r, low), high);
    }
    const __m128i bgOut = _mm_unpacklo_epi32(_mm_cvtpd_epi32(b), _mm_cvtpd_epi32(g)); // B0 G0 B1 G1
    const __m128i raOut =
        _mm_unpacklo_epi32(_mm_cvtpd_epi32(r), _mm_srli_si128(ra, 8)); // R0 a0 R1 a1
    const __m128i words16 =
        _mm_packs_epi32(_mm_unpacklo_epi64(bgOut, raOut), _mm_unpackhi_epi64(bgOut, raOut));
    const __m128i bytes = _mm_packus_epi16(words16, words16);
    if constexpr (kPair) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), bytes);
    } else {
        const int32_t out = _mm_cvtsi128_si32(bytes);
        std::memcpy(to, &out, 4);
    }
}

template <bool kUnit, bool kWhite>
inline void BlendRingRun(const uint8_t* from, uint8_t* to, int count, const double* k,
                         const double* w, const uint32_t* white, const RingColour& colour) {
    int i = 0;
    for (; i + 2 <= count; i += 2)
        BlendRingPixels<kUnit, kWhite, true>(from + i * 4, to + i * 4, k + i, w + i, white + i,
                                             colour);
    if (i < count)
        BlendRingPixels<kUnit, kWhite, false>(from + i * 4, to + i * 4, k + i, w + i, white + i,
                                              colour);
}

// The inner disc in fixed point, eight channels a multiplication: (byte << 8) * mul >> 16 +
// add, >> 8. The fourth byte's lane has mul 0xFFFF and add 1, which gives every byte back:
// (a << 8) * 0xFFFF >> 16 is 256a - 1 for a of 1 to 255.
inline __m128i InnerWords(__m128i shifted, __m128i mul, __m128i add) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mulhi_epu16(shifted, mul), add), 8);
}

void BlendInnerFixed(const uint8_t* from, uint8_t* to, int count, uint16_t mul,
                     const std::array<uint16_t, 3>& add) {
    const __m128i zero = _mm_setzero_si128();
    const auto m = static_cast<short>(mul);
    const __m128i muls = _mm_set_epi16(-1, m, m, m, -1, m, m, m);
    const __m128i adds = _mm_set_epi16(1, static_cast<short>(add[2]), static_cast<short>(add[1]),
                                       static_cast<short>(add[0]), 1, static_cast<short>(add[2]),
                                       static_cast<short>(add[1]), static_cast<short>(add[0]));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        const __m128i low = InnerWords(_mm_unpacklo_epi8(zero, p), muls, adds);
        const __m128i high = InnerWords(_mm_unpackhi_epi8(zero, p), muls, adds);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), _mm_packus_epi16(low, high));
    }
    for (; i < count; ++i) {
        int32_t one;
        std::memcpy(&one, from + i * 4, 4);
        const __m128i words =
            InnerWords(_mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(one)), muls, adds);
        one = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(to + i * 4, &one, 4);
    }
}

#else

// Blend for weights in 0..1: k + w exceeds 1 by a float's rounding at most, so the value lies in
// 0..255 + 2^-16 and rounds into a byte without a clamp.
inline uint8_t UnitBlend(double background, double color, double k, double w) {
    return static_cast<uint8_t>(RoundInMode(background * k + color * w));
}

struct RingColour {
    explicit RingColour(uint32_t color)
        : channels{static_cast<double>((color >> 16) & 0xFFu),
                   static_cast<double>((color >> 8) & 0xFFu), static_cast<double>(color & 0xFFu)} {}
    double channels[3];
};

template <bool kUnit, bool kWhite>
inline void BlendRingRun(const uint8_t* from, uint8_t* to, int count, const double* k,
                         const double* w, const uint32_t* white, const RingColour& colour) {
    for (int i = 0; i < count; ++i, from += 4, to += 4) {
        const bool isWhite = kWhite && white[i] != 0;
        const uint8_t fourth = from[3];
        for (int ch = 0; ch < 3; ++ch) {
            const double background = isWhite ? 255.0 : from[ch];
            to[ch] = kUnit ? UnitBlend(background, colour.channels[ch], k[i], w[i])
                           : FastBlend(background, colour.channels[ch], k[i], w[i]);
        }
        to[3] = fourth;
    }
}

#endif

void BlendInnerTable(const uint8_t* from, uint8_t* to, int count, const uint8_t* table) {
    for (int i = 0; i < count; ++i, from += 4, to += 4) {
        const uint8_t b = table[from[0]], g = table[256 + from[1]], r = table[512 + from[2]];
        to[3] = from[3];
        to[0] = b;
        to[1] = g;
        to[2] = r;
    }
}

} // namespace

void BlendGlow(const GlowShape& shape, uint8_t* bits, int strideBytes, uint32_t color) {
    BlendGlow(shape, bits, strideBytes, bits, strideBytes, color);
}

void BlendGlow(const GlowShape& shape, const uint8_t* from, int fromStrideBytes, uint8_t* bits,
               int strideBytes, uint32_t color) {
    if (from == nullptr || bits == nullptr || shape.lastColumn_ < 0 || shape.lastRow_ < 0) return;
    const long long rowBytes = (static_cast<long long>(shape.lastColumn_) + 1) * 4;
    if (fromStrideBytes < rowBytes || strideBytes < rowBytes) return;
    const bool inPlace = from == bits;
    if (inPlace && fromStrideBytes != strideBytes) return;
    const auto rowOf = [](auto* image, int stride, long long y) {
        return image + static_cast<std::ptrdiff_t>(y) * stride;
    };
    if (shape.Empty()) {
        // Nothing to blend: the pixels as they are.
        if (!inPlace)
            for (long long y = 0; y <= shape.lastRow_; ++y)
                std::memcpy(rowOf(bits, strideBytes, y), rowOf(from, fromStrideBytes, y),
                            static_cast<std::size_t>(rowBytes));
        return;
    }
    const RoundToNearest roundToNearest;
    const auto inner = shape.InnerBlendFor(color);
    const auto& ring = shape.ring_;
    const RingColour colour(color);
    const auto blendAll = [&]<bool kUnit, bool kWhite>() {
        for (long long y = 0; y <= shape.lastRow_; ++y) {
            const uint8_t* source = rowOf(from, fromStrideBytes, y);
            uint8_t* target = rowOf(bits, strideBytes, y);
            // Into another image: the row as it is first, the ring then blended over it.
            if (!inPlace) std::memcpy(target, source, static_cast<std::size_t>(rowBytes));
            for (std::size_t i = shape.rowRuns_[static_cast<std::size_t>(y)],
                             end = shape.rowRuns_[static_cast<std::size_t>(y) + 1];
                 i < end; ++i) {
                const GlowShape::Run& run = shape.runs_[i];
                const uint8_t* in = source + run.x * 4;
                uint8_t* out = target + run.x * 4;
                if (!run.inner) {
                    BlendRingRun<kUnit, kWhite>(in, out, run.count, ring.k.data() + run.first,
                                                ring.w.data() + run.first,
                                                ring.white.data() + run.first, colour);
                } else {
#if defined(__SSE2__)
                    if (inner->fixedPoint)
                        BlendInnerFixed(in, out, run.count, inner->mul, inner->add);
                    else
#endif
                        BlendInnerTable(in, out, run.count, inner->table.data());
                }
            }
        }
    };
    if (shape.unitWeights_)
        ring.anyWhite ? blendAll.template operator()<true, true>()
                      : blendAll.template operator()<true, false>();
    else
        ring.anyWhite ? blendAll.template operator()<false, true>()
                      : blendAll.template operator()<false, false>();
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
    static constexpr std::size_t kPixelBudget = 1u << 18; // 5 MiB of shapes at most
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
