#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace glow {

// Renders the glowing elliptical ring of a highlight circle in place into columns 0..lastColumn
// and rows 0..lastRow of a 32-bit image whose pixels hold the background on entry. The ring is
// inscribed in those bounds; pixels on or outside the ellipse keep the background.
//
// Image layout: rows top-down, 4 bytes a pixel in the order blue, green, red, unused; `bits`
// points at row 0 and rows are `strideBytes` apart. The unused byte and any bytes past column
// lastColumn are never touched.
//
// color is 0x00BBGGRR (red in the low byte); its top byte is ignored, so a system colour must be
// resolved by the caller. whiteCore turns the middle of the ring white. strength scales the glow:
// 0 leaves the background, 1 is full strength. A finite strength outside 0..1 is accepted and
// each channel is clamped to 0..255; a NaN or infinite strength leaves the image unchanged.
//
// The image is left unchanged when bits is null, when it is less than 2 pixels wide or high
// (lastColumn < 1 or lastRow < 1: no ring is defined), or when strideBytes is shorter than a row.
// The caller's floating-point rounding mode is restored on return.
void RenderGlow(uint8_t* bits, int strideBytes, int lastColumn, int lastRow, bool whiteCore,
                uint32_t color, float strength);

// The ring of RenderGlow for one size, core and strength, apart from any colour or background:
// which pixels lie inside the ellipse and the two weights of each. Circles of one size and kind
// have the same shapes, so they are worked out once and each circle only blends its own colour
// into its own background with BlendGlow, which gives exactly RenderGlow's pixels.
class GlowShape {
public:
    // An empty shape (nothing is blended) where RenderGlow would leave the image unchanged: less
    // than 2 pixels wide or high, or a NaN or infinite strength.
    GlowShape(int lastColumn, int lastRow, bool whiteCore, float strength);

    int LastColumn() const { return lastColumn_; }
    int LastRow() const { return lastRow_; }
    bool Empty() const { return covered_ == 0; }
    // How many pixels the ring covers.
    std::size_t Size() const { return covered_; }

private:
    friend void BlendGlow(const GlowShape& shape, const uint8_t* from, int fromStrideBytes,
                          uint8_t* bits, int strideBytes, uint32_t color);

    // Columns x up to x + count of one row: the inner disc, which has one pair of weights, or
    // part of the ring, whose weights are ring_[first] onwards, one a pixel.
    struct Run {
        int x, count;
        uint32_t first;
        bool inner;
    };
    // The ring's weights apart, so that two neighbours load as one pair: the background's (k)
    // and the colour's (w), in double as the blend takes them, and 0x00FFFFFF where the pixel
    // blends with white instead of the background.
    struct Ring {
        std::vector<double> k, w;
        std::vector<uint32_t> white;
        bool anyWhite = false;
    };
    // The inner disc's blend for one colour: a table of the blue, green and red outcomes for
    // every background byte and, where it gives the same bytes for all of them, the fixed-point
    // form (byte << 8) * mul >> 16 + add[channel], >> 8, which takes four pixels a step.
    struct InnerBlend {
        std::array<uint8_t, 3 * 256> table;
        bool fixedPoint = false;
        uint16_t mul = 0;
        std::array<uint16_t, 3> add{};
    };
    std::shared_ptr<const InnerBlend> InnerBlendFor(uint32_t color) const;

    int lastColumn_, lastRow_;
    // Row y's runs, left to right, are runs_[rowRuns_[y]] up to runs_[rowRuns_[y + 1]]; the
    // columns between them lie on or outside the ellipse.
    std::vector<Run> runs_;
    std::vector<std::size_t> rowRuns_;
    Ring ring_;
    std::size_t covered_ = 0;
    double innerK_ = 1, innerW_ = 0;
    // The inner disc's blends for the colours blended last (a kind has one colour).
    mutable std::mutex blendsMutex_;
    mutable std::vector<std::pair<uint32_t, std::shared_ptr<const InnerBlend>>> blends_;
    // Every weight lies in 0..1 (a strength in 0..1), so no blend leaves a byte.
    bool unitWeights_ = true;
};

// RenderGlow with a shape worked out before: the same image layout and rules, the same pixels.
// The image must be at least the shape's size; with a null `bits` or a stride shorter than the
// shape's rows the image is left unchanged.
void BlendGlow(const GlowShape& shape, uint8_t* bits, int strideBytes, uint32_t color);

// The glow over the pixels of `from` written into `bits`, as a copy of `from` and BlendGlow on it
// would: every pixel of the shape's bounds (columns 0..LastColumn, rows 0..LastRow, whatever the
// shape covers) is written, all four bytes, those off the ring as `from` holds them. The two
// images are the same one or do not overlap. With a null image or a stride shorter than the
// shape's rows, nothing is written.
void BlendGlow(const GlowShape& shape, const uint8_t* from, int fromStrideBytes, uint8_t* bits,
               int strideBytes, uint32_t color);

// The shape for these parameters, worked out on first request and kept for later ones. The
// store holds the shapes used last, up to a bounded number of pixels; a shape handed out stays
// valid for as long as its holder keeps it. Safe to call from any thread.
std::shared_ptr<const GlowShape> SharedGlowShape(int lastColumn, int lastRow, bool whiteCore,
                                                 float strength);

} // namespace glow
