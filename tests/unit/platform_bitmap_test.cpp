// Off-screen bitmaps: sizing, and sizing and filling from a canvas in one step.
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ui;

namespace {

// The source's pixels: a different colour at every place, and a fourth byte that a copy clears.
uint32_t SourcePixel(int x, int y) {
    return 0x77000000u | static_cast<uint32_t>(x * 23 + 1) << 16 |
           static_cast<uint32_t>(y * 31 + 2) << 8 | static_cast<uint32_t>(x * 7 + y * 13 + 3);
}

void Fill(TBitmap& bitmap, uint32_t (*pixel)(int, int)) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t p = pixel(x, y);
            std::memcpy(bitmap.ScanLine(y) + x * 4, &p, 4);
        }
}

uint32_t At(const TBitmap& bitmap, int x, int y) {
    uint32_t p;
    std::memcpy(&p, bitmap.ScanLine(y) + x * 4, 4);
    return p;
}

uint32_t Dirty(int, int) {
    return 0xFFFFFFFFu;
}

// A bitmap of `width` x `height` that held other pixels, and, freed just before, storage of that
// size full of them, which a fresh allocation is likely to be given again.
void MakeDirty(TBitmap& bitmap, int width, int height, int oldWidth, int oldHeight) {
    {
        TBitmap freed;
        freed.SetSize(width, height);
        Fill(freed, Dirty);
    }
    bitmap.SetSize(oldWidth, oldHeight);
    Fill(bitmap, Dirty);
    bitmap.Canvas(); // a canvas that must follow the new storage
}

} // namespace

// What the source covers is copied as Canvas().CopyRect copies it, stretched where the sizes
// differ; every other pixel is zero, whether the bitmap keeps its storage (it held other pixels)
// or takes new storage (memory that held other pixels, likely).
TEST(BitmapSizeFrom, CopiesWhatTheSourceCoversAndClearsTheRest) {
    TBitmap source;
    source.SetSize(10, 8);
    Fill(source, SourcePixel);
    struct Case {
        const char* name;
        int width, height;
        TRect from;
    };
    const Case cases[] = {
        {"inside", 6, 5, Bounds(2, 1, 6, 5)},
        {"off right and bottom", 6, 5, Bounds(7, 5, 6, 5)},
        {"off left and top", 6, 5, Bounds(-2, -1, 6, 5)},
        {"larger on every side", 14, 12, Bounds(-2, -2, 14, 12)},
        {"wholly off", 6, 5, Bounds(20, 20, 6, 5)},
        {"enlarged", 12, 10, Bounds(0, 0, 6, 5)},
        {"reduced, partly off", 5, 4, Bounds(-5, -4, 15, 12)},
        {"enlarged, wholly off", 12, 10, Bounds(30, 30, 6, 5)},
    };
    for (const Case& c : cases)
        for (const bool sameSize : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (sameSize ? ", same size" : ", resized"));
            // Equal sizes are worked out here; a stretch is what SetSize and CopyRect give.
            TBitmap expected;
            expected.SetSize(c.width, c.height);
            const bool stretched = c.width != c.from.Width() || c.height != c.from.Height();
            if (stretched)
                expected.Canvas().CopyRect(Bounds(0, 0, c.width, c.height), source.Canvas(),
                                           c.from);
            else
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        const int sx = c.from.Left + x, sy = c.from.Top + y;
                        const uint32_t p = sx >= 0 && sx < 10 && sy >= 0 && sy < 8
                                               ? SourcePixel(sx, sy) & 0x00FFFFFFu
                                               : 0u;
                        std::memcpy(expected.ScanLine(y) + x * 4, &p, 4);
                    }

            TBitmap bitmap;
            MakeDirty(bitmap, c.width, c.height, sameSize ? c.width : 3, sameSize ? c.height : 3);
            bitmap.SetSizeFrom(c.width, c.height, source.Canvas(), c.from);
            ASSERT_EQ(bitmap.Width(), c.width);
            ASSERT_EQ(bitmap.Height(), c.height);
            EXPECT_EQ(bitmap.Canvas().Surface().bits, bitmap.ScanLine(0));
            EXPECT_EQ(bitmap.Canvas().Surface().width, c.width);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(At(bitmap, x, y), At(expected, x, y)) << "pixel " << x << "," << y;
        }
}

// From the bitmap's own canvas, to a new size and to the same one (the source overlapping what
// is written), and to no size at all.
TEST(BitmapSizeFrom, FromItsOwnCanvasAndToNothing) {
    TBitmap bitmap;
    bitmap.SetSize(10, 8);
    Fill(bitmap, SourcePixel);
    bitmap.SetSizeFrom(6, 5, bitmap.Canvas(), Bounds(7, 5, 6, 5));
    ASSERT_EQ(bitmap.Width(), 6);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(At(bitmap, x, y),
                      x < 3 && y < 3 ? SourcePixel(7 + x, 5 + y) & 0x00FFFFFFu : 0u)
                << x << "," << y;

    bitmap.SetSize(0, 0);
    bitmap.SetSize(10, 8);
    Fill(bitmap, SourcePixel);
    bitmap.SetSizeFrom(10, 8, bitmap.Canvas(), Bounds(3, 2, 10, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(At(bitmap, x, y),
                      x < 7 && y < 6 ? SourcePixel(3 + x, 2 + y) & 0x00FFFFFFu : 0u)
                << x << "," << y;

    bitmap.SetSizeFrom(0, 5, bitmap.Canvas(), Bounds(0, 0, 0, 5));
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Surface().Empty());
}

// A new size still clears every pixel, whatever the memory held.
TEST(BitmapSize, ANewSizeIsAllZero) {
    TBitmap bitmap;
    MakeDirty(bitmap, 9, 7, 4, 4);
    bitmap.SetSize(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(At(bitmap, x, y), 0u) << x << "," << y;
}
