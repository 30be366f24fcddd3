// The board's drawing work: a glow image for a 65 x 65 circle, a jumper paint, and what a
// window's first paint of a large photograph costs in memory that has never been written.
#include "controls/RadioPanel.h"
#include "controls/ThreeJumper.h"
#include "controls/glow/Glow.h"
#include "platform/TestSeams.h"
#include "platform/raster/Raster.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <vector>

namespace {

void BM_RenderGlow65(benchmark::State& state) {
    ui::TBitmap bmp;
    bmp.SetSize(65, 65);
    for (auto _ : state) {
        // Black background each time, as a circle's first paint finds the photograph beneath.
        for (int y = 0; y < 65; ++y)
            std::fill_n(bmp.ScanLine(y), 65 * 4, uint8_t{0});
        glow::RenderGlow(bmp.ScanLine(0), bmp.StrideBytes(), 64, 64, state.range(0) != 0, 0x00FFFF,
                         0.75f);
        benchmark::DoNotOptimize(bmp.ScanLine(32));
    }
}
BENCHMARK(BM_RenderGlow65)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a circle's first paint does for each of its images: the shared ring shape blended from
// the background beneath into the image.
void BM_BlendGlow65(benchmark::State& state) {
    ui::TBitmap background, image;
    background.SetSize(65, 65);
    image.SetSize(65, 65);
    const auto shape = glow::SharedGlowShape(64, 64, state.range(0) != 0, 0.75f);
    for (auto _ : state) {
        glow::BlendGlow(*shape, background.ScanLine(0), background.StrideBytes(), image.ScanLine(0),
                        image.StrideBytes(), 0x00FFFF);
        benchmark::DoNotOptimize(image.ScanLine(32));
    }
}
BENCHMARK(BM_BlendGlow65)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_JumperPaint(benchmark::State& state) {
    ui::testing::InitTestApplication();
    {
        ui::TRadioPanel panel(nullptr);
        auto* j = new ui::TThreeJumper(&panel);
        j->SetParent(&panel);
        j->SetJumperState(ui::TJumperState::jsLeft);
        ui::TBitmap surface;
        surface.SetSize(panel.Width(), panel.Height());
        ui::TCanvas canvas(surface.Surface());
        for (auto _ : state) {
            panel.PaintWindow(canvas, panel.ClientRect());
            benchmark::DoNotOptimize(surface.ScanLine(9));
        }
    }
    ui::testing::DoneTestApplication();
}
BENCHMARK(BM_JumperPaint)->Unit(benchmark::kMicrosecond);

// A 1600 x 1000 photograph copied into the pixels of a 1912 x 1169 window (hover_bench's crowded
// page inside its frame), as that page's first paint does: into memory never written before
// (/0: a new window's store, each page faulted in and cleared by the kernel on first touch) and
// into the same memory again (/1).
void BM_PhotographIntoWindow(benchmark::State& state) {
    const int w = 1600, h = 1000, dw = 1912, dh = 1169;
    std::vector<uint8_t> photo(static_cast<size_t>(w) * h * 4, 0x40);
    const size_t bytes = static_cast<size_t>(dw) * dh * 4;
    const bool reuse = state.range(0) != 0;
    void* kept =
        reuse ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
              : nullptr;
    for (auto _ : state) {
        void* store =
            kept ? kept
                 : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (store == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        raster::Target t = raster::WholeSurface({static_cast<uint8_t*>(store), dw * 4, dw, dh});
        raster::CopyRect(t, 50, 75, {photo.data(), w * 4, w, h}, 0, 0, w, h);
        benchmark::DoNotOptimize(store);
        if (!kept) munmap(store, bytes);
    }
    if (kept && kept != MAP_FAILED) munmap(kept, bytes);
}
BENCHMARK(BM_PhotographIntoWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
