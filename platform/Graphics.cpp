/*
 * Adapts the canvas, bitmap and picture types to the raster library and the JPEG decoder. TCanvas
 * keeps a surface, an origin and a clip that its limit bounds, and turns them into a fresh
 * raster::Target on each drawing call; text goes through a painter that System() creates on first
 * use. TBitmap owns packed 32-bit pixels and passes any new storage through Adopt to its canvas,
 * so the canvas follows the current pixels. CopyBlock serves both CopyRect and SetSizeFrom, and
 * returns the box it wrote so SetSizeFrom can zero the rest. TJPEGImage decodes into a shared
 * pixmap, which TPicture holds, clones and reports changes of through OnChange.
 */
#include "platform/Graphics.h"

#include "platform/System.h"
#include "platform/jpeg/JpegDecode.h"
#include "platform/raster/Raster.h"

#include <algorithm>

namespace ui {

namespace {

// An empty surface yields a default raster surface instead of copying its fields.
raster::Surface SurfaceOf(const TSurface& s) {
    if (s.Empty()) return {};
    return {s.bits, s.strideBytes, s.width, s.height};
}

// psSolid and any style not listed map to Solid.
raster::PenStyle PenStyleOf(TPenStyle s) {
    switch (s) {
    case TPenStyle::psDash:
        return raster::PenStyle::Dash;
    case TPenStyle::psDot:
        return raster::PenStyle::Dot;
    case TPenStyle::psDashDot:
        return raster::PenStyle::DashDot;
    case TPenStyle::psClear:
        return raster::PenStyle::Clear;
    default:
        return raster::PenStyle::Solid;
    }
}

} // namespace

// Copies `source` of a surface whose origin is `origin` to `dest` of the target (relative to its
// origin), pixel for pixel at equal sizes, else the part of the source that exists stretched
// into the destination. Returns the part of the destination box written, in the target's
// surface coordinates, before its clip applies: at equal sizes the part whose source exists,
// stretched the whole box or nothing.
static TRect CopyBlock(raster::Target& t, const TRect& dest, const TSurface& from, TPoint origin,
                       const TRect& source) {
    // Returning an empty box makes SetSizeFrom zero its whole bitmap.
    if (from.Empty()) return {};
    const raster::Surface src = SurfaceOf(from);
    // The source box moves into the source surface's coordinates by the source origin. The
    // destination moves by the target's origin only for the returned box, because the raster calls
    // take the unshifted box and apply the origin themselves.
    const int sx = source.Left + origin.X, sy = source.Top + origin.Y;
    const int dx = dest.Left + t.originX, dy = dest.Top + t.originY;
    // Example at equal sizes: source {-2,0,8,4} with origin 0 on a surface 10 wide gives sx -2, so
    // left is 2 and right is min(10, 12) = 10. Only dest columns 2 to 10 get pixels.
    if (dest.Width() == source.Width() && dest.Height() == source.Height()) {
        raster::CopyRect(t, dest.Left, dest.Top, src, sx, sy, source.Width(), source.Height());
        const int left = std::max(0, -sx), top = std::max(0, -sy);
        const int right = std::min(source.Width(), src.width - sx),
                  bottom = std::min(source.Height(), src.height - sy);
        // The source lies wholly off its surface.
        if (right <= left || bottom <= top) return {};
        return {dx + left, dy + top, dx + right, dy + bottom};
    }
    // Scaled: the part of the source that exists, stretched into the destination.
    int l = std::max(0, sx), tp = std::max(0, sy);
    int r = std::min(src.width, sx + source.Width()),
        b = std::min(src.height, sy + source.Height());
    if (r <= l || b <= tp || dest.Width() <= 0 || dest.Height() <= 0) return {};
    // The sub-surface starts at (l, tp) inside src and keeps its stride; each pixel is 4 bytes.
    raster::Surface sub{src.bits + static_cast<ptrdiff_t>(tp) * src.strideBytes + l * 4,
                        src.strideBytes, r - l, b - tp};
    raster::StretchCopy(t, dest.Left, dest.Top, dest.Right, dest.Bottom, sub);
    // Stretching fills the whole destination box, so all of it is reported.
    return {dx, dy, dx + dest.Width(), dy + dest.Height()};
}

// ---------------------------------------------------------------- canvas

TCanvas::TCanvas(TSurface surface) {
    SetSurface(surface);
}

TCanvas::~TCanvas() = default;

void TCanvas::SetSurface(TSurface surface) {
    // The painter was made for the old surface, so it must be recreated on the next text call.
    painter_.reset();
    surface_ = surface.Empty() ? TSurface{} : surface;
    origin_ = {};
    // A new surface lifts any earlier limit: limit and clip become the whole surface.
    limit_ = clip_ = {0, 0, surface_.width, surface_.height};
}

void TCanvas::SetOriginAndClip(TPoint origin, const TRect& clip) {
    origin_ = origin;
    // The clip, in surface coordinates, is intersected with the limit.
    clip_ = {std::max(limit_.Left, clip.Left), std::max(limit_.Top, clip.Top),
             std::min(limit_.Right, clip.Right), std::min(limit_.Bottom, clip.Bottom)};
}

void TCanvas::SetLimit(const TRect& limit) {
    int w = surface_.width, h = surface_.height;
    limit_ = {std::max(0, limit.Left), std::max(0, limit.Top), std::min(w, limit.Right),
              std::min(h, limit.Bottom)};
    // Reapplying the current clip narrows it to the new limit. A wider limit does not widen a clip
    // that was narrowed earlier.
    SetOriginAndClip(origin_, clip_);
}

TRect TCanvas::ClipRect() const {
    // Subtracting the origin converts the clip from surface coordinates to canvas coordinates.
    return {clip_.Left - origin_.X, clip_.Top - origin_.Y, clip_.Right - origin_.X,
            clip_.Bottom - origin_.Y};
}

// Where the rasterizer draws: the surface, the origin and the clip (surface coordinates).
static raster::Target TargetOf(const TSurface& surface, TPoint origin, const TRect& clip) {
    raster::Target t;
    t.surface = SurfaceOf(surface);
    t.originX = origin.X;
    t.originY = origin.Y;
    t.clipLeft = clip.Left;
    t.clipTop = clip.Top;
    t.clipRight = clip.Right;
    t.clipBottom = clip.Bottom;
    return t;
}

void TCanvas::FillRect(const TRect& r) {
    // A clear brush fills nothing; the fill uses the brush colour, not the pen.
    if (surface_.Empty() || Brush.Style == TBrushStyle::bsClear) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    raster::FillRect(t, r.Left, r.Top, r.Right, r.Bottom, ColorToRGB(Brush.Color));
}

void TCanvas::FrameRect(const TRect& r) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    // The outline is drawn in the brush colour with a clear fill, whatever the pen is.
    raster::Rectangle(t, r.Left, r.Top, r.Right, r.Bottom,
                      {ColorToRGB(Brush.Color), raster::PenStyle::Solid}, {0, true});
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    // The fill flag passed is true when the brush is clear, which suppresses the fill.
    raster::Rectangle(t, left, top, right, bottom, {ColorToRGB(Pen.Color), PenStyleOf(Pen.Style)},
                      {ColorToRGB(Brush.Color), Brush.Style == TBrushStyle::bsClear});
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ew, int eh) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    raster::RoundRect(t, left, top, right, bottom, ew, eh,
                      {ColorToRGB(Pen.Color), PenStyleOf(Pen.Style)},
                      {ColorToRGB(Brush.Color), Brush.Style == TBrushStyle::bsClear});
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    raster::Ellipse(t, left, top, right, bottom, {ColorToRGB(Pen.Color), PenStyleOf(Pen.Style)},
                    {ColorToRGB(Brush.Color), Brush.Style == TBrushStyle::bsClear});
}

void TCanvas::LineTo(int x, int y) {
    if (!surface_.Empty()) {
        raster::Target t = TargetOf(surface_, origin_, clip_);
        raster::Line(t, penPos_.X, penPos_.Y, x, y, {ColorToRGB(Pen.Color), PenStyleOf(Pen.Style)});
    }
    // The pen position moves even with no surface, so the next LineTo starts here.
    penPos_ = {x, y};
}

uint32_t TCanvas::Pixel(int x, int y) const {
    if (surface_.Empty()) return 0;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    // Reading checks no clip; the raster call takes canvas coordinates.
    return raster::GetPixel(t, x, y);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    int sx = x + origin_.X, sy = y + origin_.Y;
    // Clip test in surface coordinates. Example: origin (10,5) and x -3 give sx 7, so with
    // clip.Left 10 nothing is written.
    if (sx < clip_.Left || sy < clip_.Top || sx >= clip_.Right || sy >= clip_.Bottom) return;
    raster::SetPixel(t, x, y, ColorToRGB(c));
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& from, const TRect& source) {
    if (surface_.Empty()) return;
    raster::Target t = TargetOf(surface_, origin_, clip_);
    // `source` is read relative to `from`'s origin; the box CopyBlock returns is not needed here.
    CopyBlock(t, dest, from.surface_, from.origin_, source);
}

void TCanvas::DrawDevicePicture(const TRect& dest, TBitmap& fine) {
    if (DeviceScale() <= 1 || fine.Width() <= 0 || fine.Height() <= 0) return;
    // The clip and origin go to the painter in surface coordinates.
    if (ITextPainter* p = TextPainter()) p->DevicePicture(clip_, origin_, dest, fine.Surface());
}

void TCanvas::Draw(int x, int y, const TGraphic& g) {
    // The graphic is drawn at its own size with its top-left corner at (x, y).
    g.Draw(*this, Bounds(x, y, g.Width(), g.Height()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& g) {
    g.Draw(*this, r);
}

ITextPainter* TCanvas::TextPainter() {
    if (surface_.Empty()) return nullptr;
    // One painter serves the canvas until SetSurface drops it. With an empty surface there is
    // none, so every text call does nothing.
    if (!painter_) painter_ = System().CreateTextPainter(surface_);
    return painter_.get();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    ITextPainter* p = TextPainter();
    if (!p) return;
    // The background box is sized by TextWidth and TextHeight, and FillRect clips it.
    if (Brush.Style != TBrushStyle::bsClear)
        FillRect(Bounds(x, y, TextWidth(text), TextHeight(text)));
    p->TextOut(clip_, origin_, Font, x, y, text);
}

void TCanvas::TextRect(const TRect& r, const std::string& text, TAlignment alignment,
                       TTextLayout layout, bool wordWrap) {
    if (ITextPainter* p = TextPainter())
        p->TextRect(clip_, origin_, Font, r, text, alignment, layout, wordWrap);
}

int TCanvas::TextWidth(const std::string& text) const {
    return System().TextWidth(Font, text);
}

int TCanvas::TextHeight(const std::string&) const {
    // The height depends only on the font, not on the text.
    return System().TextHeight(Font);
}

// ---------------------------------------------------------------- bitmap

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return width_;
}
int TBitmap::Height() const {
    return height_;
}

namespace {

// A size of no pixels is 0 x 0.
void NormaliseSize(int& width, int& height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Example: (5, -3) becomes (5, 0) and then (0, 0).
    if (width == 0 || height == 0) width = height = 0;
}

std::size_t PixelCount(int width, int height) {
    // The product is taken in size_t so large sizes do not overflow int.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

void TBitmap::Adopt(std::unique_ptr<uint32_t[]> pixels, int width, int height) {
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    // The old pixels are already freed here, and the canvas, if any, moves to the new ones.
    // SetSurface also resets its origin, clip, limit and painter.
    if (canvas_) canvas_->SetSurface(Surface());
}

void TBitmap::SetSize(int width, int height) {
    NormaliseSize(width, height);
    if (width == width_ && height == height_) return;
    // Value-initialised storage starts as zero. A 0 x 0 size holds no pixels, so Surface() is then
    // empty.
    Adopt(width > 0 ? std::make_unique<uint32_t[]>(PixelCount(width, height)) : nullptr, width,
          height);
}

void TBitmap::SetSizeForOverwrite(int width, int height) {
    NormaliseSize(width, height);
    // The same size returns early and keeps the old contents.
    if (width == width_ && height == height_) return;
    auto pixels =
        width > 0 ? std::make_unique_for_overwrite<uint32_t[]>(PixelCount(width, height)) : nullptr;
#ifndef NDEBUG
    // A marker where a release build leaves whatever the memory held: a pixel that its caller
    // forgets to write then shows in a debug build's tests instead of passing as zero by chance.
    if (pixels) std::fill_n(pixels.get(), PixelCount(width, height), 0xA5C3E10Fu);
#endif
    Adopt(std::move(pixels), width, height);
}

void TBitmap::SetSizeFrom(int width, int height, const TCanvas& from, const TRect& source) {
    NormaliseSize(width, height);
    // New storage is kept apart until the copy is done, since `from` may be reading the old.
    std::unique_ptr<uint32_t[]> fresh;
    // At an unchanged size the copy writes straight into the current pixels.
    const bool resized = width != width_ || height != height_;
    if (resized && width > 0)
        fresh = std::make_unique_for_overwrite<uint32_t[]>(PixelCount(width, height));
    // bits is null for a 0 x 0 size, so nothing is copied or cleared.
    uint32_t* bits = resized ? fresh.get() : pixels_.get();
    if (bits) {
        // Rows are packed, so the stride is width * 4.
        const raster::Surface to{reinterpret_cast<uint8_t*>(bits), width * 4, width, height};
        raster::Target target = raster::WholeSurface(to);
        const TRect covered =
            CopyBlock(target, Bounds(0, 0, width, height), from.Surface(), from.Origin(), source);
        // Everything else zero, after the copy, which may read these very pixels.
        const auto clear = [&](int left, int top, int right, int bottom) {
            if (right > left && bottom > top) raster::FillRect(target, left, top, right, bottom, 0);
        };
        // Four bands zero what the copy missed: the full width above and below, and the strips to
        // the left and right of the covered rows. If covered is empty, the last band zeroes
        // everything. Example: width 10 and covered {2,0,10,4} clear only columns 0 to 2.
        clear(0, 0, width, covered.Top);
        clear(0, covered.Top, covered.Left, covered.Bottom);
        clear(covered.Right, covered.Top, width, covered.Bottom);
        clear(0, covered.Bottom, width, height);
    }
    // Adopting only after the copy keeps `from`'s old surface valid while it is read.
    if (resized) Adopt(std::move(fresh), width, height);
}

uint8_t* TBitmap::ScanLine(int y) {
    // Row y starts y * width pixels in, because rows are packed with no padding.
    return reinterpret_cast<uint8_t*>(pixels_.get() + static_cast<size_t>(y) * width_);
}
const uint8_t* TBitmap::ScanLine(int y) const {
    return reinterpret_cast<const uint8_t*>(pixels_.get() + static_cast<size_t>(y) * width_);
}
int TBitmap::StrideBytes() const {
    return width_ * 4;
}

TSurface TBitmap::Surface() {
    // A 0 x 0 bitmap has no pixels and gives an empty surface.
    if (!pixels_) return {};
    return {reinterpret_cast<uint8_t*>(pixels_.get()), width_ * 4, width_, height_};
}

TCanvas& TBitmap::Canvas() {
    // Created on first use over the current pixels; Adopt keeps it current after that.
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(Surface());
    return *canvas_;
}

// ---------------------------------------------------------------- graphics

int DisplayDepth() {
    // Without an installed System, 24 bits is assumed, so decoding asks for no palette.
    return SystemInstalled() ? System().DisplayDepth() : 24;
}

void TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size) {
    jpeg::Image img;
    std::string error;
    jpeg::Options opt;
    // The decoder is asked for palette output only on displays of 8 bits or fewer.
    opt.paletteDisplay = DisplayDepth() <= 8;
    if (!jpeg::Decode(data, size, img, error, opt)) throw EInvalidGraphic(error);
    auto out = std::make_shared<Pixmap>();
    out->width = img.width;
    out->height = img.height;
    if (!img.paletted) {
        // Already in our layout: taken over, not copied, so the photograph exists once.
        out->pixels = std::move(img.pixels);
    } else {
        // Each paletted pixel is one byte indexing the palette, expanded here to 4 bytes with the
        // fourth left zero. Example: c 0x00112233 writes blue 0x11, green 0x22, red 0x33.
        out->pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 0);
        for (size_t i = 0; i < img.pixels.size(); ++i) {
            uint32_t c = img.palette[img.pixels[i]];
            out->pixels[i * 4 + 0] = static_cast<uint8_t>(GetBValue(c));
            out->pixels[i * 4 + 1] = static_cast<uint8_t>(GetGValue(c));
            out->pixels[i * 4 + 2] = static_cast<uint8_t>(GetRValue(c));
        }
    }
    image_ = std::move(out);
    // HasPalette reports this flag.
    paletted_ = img.paletted;
}

int TJPEGImage::Width() const {
    // With no image the size is 0 x 0, so Empty() is true.
    return image_ ? image_->width : 0;
}
int TJPEGImage::Height() const {
    return image_ ? image_->height : 0;
}

TSurface TJPEGImage::Pixels() const {
    if (!image_ || image_->pixels.empty()) return {};
    // Read-only use: the rasterizer only reads from a source surface.
    return {const_cast<uint8_t*>(image_->pixels.data()), image_->width * 4, image_->width,
            image_->height};
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& r) const {
    // ClipRect is in canvas coordinates; adding the origin back gives the surface coordinates
    // TargetOf expects. The whole image is stretched into r.
    if (!image_ || canvas.Surface().Empty()) return;
    TRect clip = canvas.ClipRect();
    TPoint o = canvas.Origin();
    raster::Target t =
        TargetOf(canvas.Surface(), o,
                 {clip.Left + o.X, clip.Top + o.Y, clip.Right + o.X, clip.Bottom + o.Y});
    raster::StretchCopy(t, r.Left, r.Top, r.Right, r.Bottom, SurfaceOf(Pixels()));
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto c = std::make_unique<TJPEGImage>();
    c->image_ = image_; // decoded pixels are shared; nothing ever changes them
    c->paletted_ = paletted_;
    // PaletteModified is not copied; the clone keeps its default.
    c->transparent_ = transparent_;
    return c;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g) {
    graphic_ = std::move(g);
    // The change is reported even when g is null.
    Changed();
}

void TPicture::Assign(const TPicture& other) {
    // Self-assignment returns without a change event.
    if (&other == this) return;
    graphic_ = other.graphic_ ? other.graphic_->Clone() : nullptr;
    Changed();
}

void TPicture::Clear() {
    // Clearing an empty picture reports no change.
    if (!graphic_) return;
    graphic_.reset();
    Changed();
}

void TPicture::LoadFromBytes(const uint8_t* data, size_t size) {
    // The first two bytes FF D8 are the JPEG start-of-image marker. The graphic is replaced only
    // after a successful decode, so a throw leaves the picture as it was.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        auto g = std::make_unique<TJPEGImage>();
        g->LoadFromBytes(data, size);
        SetGraphic(std::move(g));
        return;
    }
    throw EInvalidGraphic("Unknown picture format");
}

void TPicture::LoadFromResource(const std::string& name) {
    std::optional<std::string> data = Hooks().Resource(name);
    // A missing resource comes back as an empty optional.
    if (!data) throw EInvalidGraphic("The picture " + name + " is missing from the program");
    try {
        LoadFromBytes(reinterpret_cast<const uint8_t*>(data->data()), data->size());
    } catch (const EInvalidGraphic& e) {
        // The error is raised again with the resource name and the decoder's message.
        throw EInvalidGraphic("The picture " + name + " cannot be shown: " + e.what());
    }
}

} // namespace ui
