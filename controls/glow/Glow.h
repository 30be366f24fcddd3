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
    friend void BlendGlow(const GlowShape& shape, uint8_t* bits, int strideBytes, uint32_t color);

    enum class Blend : uint8_t { Ring, White };
    struct Pixel {
        int x;
        // The weight of the colour; the background's is 1 - w, formed as the blend forms it. A
        // white pixel blends with white instead of the background.
        float w;
        Blend blend;
    };
    // Blue, green and red outcomes of the inner disc's blend for every background byte.
    using InnerTable = std::array<uint8_t, 3 * 256>;
    std::shared_ptr<const InnerTable> InnerTableFor(uint32_t color) const;

    int lastColumn_, lastRow_;
    // The ring's pixels row by row, left to right; row y's are rowStart_[y] up to
    // rowStart_[y + 1]. The inner disc, a run of pixels in each row with one pair of weights
    // and a table of their 256 outcomes per channel, is kept as that run: columns
    // innerRun_[y].first up to innerRun_[y].second.
    std::vector<Pixel> pixels_;
    std::vector<std::size_t> rowStart_;
    std::vector<std::pair<int, int>> innerRun_;
    std::size_t covered_ = 0;
    float innerK_ = 1, innerW_ = 0;
    // The inner disc's tables for the colours blended last (a kind has one colour).
    mutable std::mutex tablesMutex_;
    mutable std::vector<std::pair<uint32_t, std::shared_ptr<const InnerTable>>> tables_;
    // Every weight lies in 0..1 (a strength in 0..1), so no blend leaves a byte.
    bool unitWeights_ = true;
};

// RenderGlow with a shape worked out before: the same image layout and rules, the same pixels.
// The image must be at least the shape's size; with a null `bits` or a stride shorter than the
// shape's rows the image is left unchanged.
void BlendGlow(const GlowShape& shape, uint8_t* bits, int strideBytes, uint32_t color);

// The shape for these parameters, worked out on first request and kept for later ones. The
// store holds the shapes used last, up to a bounded number of pixels; a shape handed out stays
// valid for as long as its holder keeps it. Safe to call from any thread.
std::shared_ptr<const GlowShape> SharedGlowShape(int lastColumn, int lastRow, bool whiteCore,
                                                 float strength);

} // namespace glow
