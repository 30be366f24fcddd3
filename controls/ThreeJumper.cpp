/*
 * Draws a three-pin jumper whose shorting block sits on the left pair, on the right pair or
 * nowhere, and a click steps it through those states. Each setter stores its value and
 * invalidates. Paint composes a wide, low picture in an off-screen bitmap, turns it pixel by pixel
 * into one of four orientations, and copies it to the canvas. A turn between the up/down and
 * left/right groups only marks a pending swap, which Paint applies to the control's bounds once it
 * has been painted. The accessibility methods name the jumper and its setting from the captions of
 * labels placed beside and above it in the same parent.
 */
#include "controls/ThreeJumper.h"

#include "controls/RadioPanel.h"
#include "platform/Streaming.h"

#include <algorithm>

namespace ui {

TThreeJumper::TThreeJumper(TComponent* owner) : TGraphicControl(owner) {
    ControlStyle |= csReplicatable;
    SetBoundsInternal(left_, top_, 43, 18);
}

void TThreeJumper::SetJumperState(TJumperState s) {
    if (s == state_) return;
    // Open is refused while AllowOpen is off, so the state stays where it was. A repeated state
    // neither repaints nor notifies.
    if (s == TJumperState::jsOpen && !allowOpen_) return;
    state_ = s;
    Invalidate();
    AccessibleChanged(true);
}

namespace {
const TLabel* LabelOf(const TControl* c) {
    return dynamic_cast<const TLabel*>(c);
}
} // namespace

std::string TThreeJumper::AccessibleName() const {
    // The nearest label to the left in the same row.
    const TLabel* best = nullptr;
    if (parent_)
        for (int i = 0; i < parent_->ControlCount(); ++i) {
            const TLabel* l = LabelOf(parent_->Controls(i));
            if (!l || l->Caption().empty()) continue;
            // Rows overlap when the vertical spans intersect. A label counts as left of the jumper
            // if its right edge ends no more than 2 pixels past the jumper's left edge, and of
            // those the one reaching furthest right wins. For example, with labels ending at x 30
            // and 50 and the jumper at 51, the one ending at 50 is chosen.
            bool sameRow = l->Top() < top_ + height_ && l->Top() + l->Height() > top_;
            if (sameRow && l->Left() + l->Width() <= left_ + 2 &&
                (!best || l->Left() + l->Width() > best->Left() + best->Width()))
                best = l;
        }
    if (best) return best->AccessibleName();
    TForm* f = ParentForm();
    // Without such a label the name falls back to the form caption plus " jumper", or to "jumper"
    // alone when there is no form or its caption is empty.
    return (f && !f->Caption().empty() ? f->Caption() + " " : std::string()) + "jumper";
}

std::string TThreeJumper::AccessibleValue() const {
    if (state_ == TJumperState::jsOpen) return "removed";
    // The labels above the pins, left and right of the middle one.
    const TLabel* left = nullptr;
    const TLabel* right = nullptr;
    const int middle = left_ + width_ / 2;
    if (parent_)
        for (int i = 0; i < parent_->ControlCount(); ++i) {
            const TLabel* l = LabelOf(parent_->Controls(i));
            if (!l || l->Caption().empty()) continue;
            // A label is above if its bottom edge lies between 24 pixels above the jumper's top
            // and 2 pixels below it, and it overlaps the jumper's column horizontally.
            bool above = l->Top() + l->Height() <= top_ + 2 && l->Top() + l->Height() >= top_ - 24;
            bool overColumn = l->Left() < left_ + width_ && l->Left() + l->Width() > left_;
            if (!above || !overColumn) continue;
            int centre = l->Left() + l->Width() / 2;
            // Labels centred left of the jumper's middle compete for the leftmost centre and the
            // others for the rightmost, so the outermost caption on each side is used.
            if (centre < middle && (!left || centre < left->Left() + left->Width() / 2)) left = l;
            if (centre >= middle && (!right || centre > right->Left() + right->Width() / 2))
                right = l;
        }
    bool vertical =
        orientation_ == TOrientationType::otLeft || orientation_ == TOrientationType::otRight;
    bool onLeft = state_ == TJumperState::jsLeft;
    // Only a horizontal jumper with both captions reports a caption. jsOpen has already returned
    // above, so any state that is not jsLeft here is jsRight.
    if (!vertical && left && right) return (onLeft ? left : right)->AccessibleName();
    return onLeft ? "left" : "right";
}

std::string TThreeJumper::AccessibleDescription() const {
    std::string v = AccessibleValue();
    return v == "removed" ? "Jumper removed" : "Jumper on " + v;
}

bool TThreeJumper::AccessiblePress() {
    // A press through accessibility acts as a click: it steps the state and fires the click event.
    Click();
    return true;
}

void TThreeJumper::SetOrientation(TOrientationType o) {
    if (o == orientation_) return;
    auto horizontal = [](TOrientationType t) {
        return t == TOrientationType::otUp || t == TOrientationType::otDown;
    };
    // Within a group (up and down, or left and right) the bounds keep their shape. Crossing groups
    // marks the width and height for exchange at the next paint.
    if (horizontal(o) != horizontal(orientation_)) swapPending_ = true;
    orientation_ = o;
    Invalidate();
}

void TThreeJumper::SetAllowOpen(bool v) {
    if (v == allowOpen_) return;
    allowOpen_ = v;
    // Turning AllowOpen off while the jumper is open moves the block onto the left pair.
    if (!v && state_ == TJumperState::jsOpen) SetJumperState(TJumperState::jsLeft);
    Invalidate();
}

void TThreeJumper::SetBaseColor(TColor c) {
    if (c == baseColor_) return;
    baseColor_ = c;
    Invalidate();
}

void TThreeJumper::SetPinColor(TColor c) {
    if (c == pinColor_) return;
    pinColor_ = c;
    Invalidate();
}

void TThreeJumper::SetJumperColor(TColor c) {
    if (c == jumperColor_) return;
    jumperColor_ = c;
    Invalidate();
}

void TThreeJumper::SetBorderStyle(TBorderStyle b) {
    if (b == borderStyle_) return;
    borderStyle_ = b;
    Invalidate();
}

void TThreeJumper::Click() {
    // The cycle is open, left, right, then open again, or left when AllowOpen is off. The state
    // changes before the inherited Click runs the click handler, so the handler sees the new
    // state.
    switch (state_) {
    case TJumperState::jsOpen:
        SetJumperState(TJumperState::jsLeft);
        break;
    case TJumperState::jsLeft:
        SetJumperState(TJumperState::jsRight);
        break;
    case TJumperState::jsRight:
        SetJumperState(allowOpen_ ? TJumperState::jsOpen : TJumperState::jsLeft);
        break;
    }
    TGraphicControl::Click();
}

void TThreeJumper::Paint(TCanvas& canvas) {
    bool horizontal =
        orientation_ == TOrientationType::otUp || orientation_ == TOrientationType::otDown;
    // 1. The picture is composed wide and low, with the pins in a row.
    int W = horizontal ? Width() : Height();
    // For a left or right jumper the sides are exchanged, so the picture is always composed with
    // the pins along its width. For example, 18 by 43 bounds compose a 43 by 18 picture.
    int H = horizontal ? Height() : Width();
    Compose(drawing_, output_, W, H);

    // 10. A turn across the groups exchanges width and height, once the control has been
    // painted; the new bounds schedule a further paint.
    if (swapPending_) {
        swapPending_ = false;
        // A turn made before the first paint leaves the bounds as they are.
        if (painted_) {
            int oldW = Width(), oldH = Height();
            SetWidth(oldH);
            SetHeight(oldW);
        }
    }

    // 11.
    canvas.CopyRect(Bounds(0, 0, Width(), Height()), output_.Canvas(),
                    Bounds(0, 0, Width(), Height()));
    painted_ = true;

    // On a screen that enlarges the window, the same drawing composed at device resolution.
    if (const int scale = canvas.DeviceScale(); scale > 1) {
        // The fine copy uses its own pair of bitmaps, so output_, which CopyRect drew from, is
        // left untouched.
        Compose(fineDrawing_, fineOutput_, W * scale, H * scale);
        canvas.DrawDevicePicture(Bounds(0, 0, output_.Width(), output_.Height()), fineOutput_);
    }
}

void TThreeJumper::Compose(TBitmap& drawing, TBitmap& output, int W, int H) const {
    // The drawing is resized on every call, so each paint starts from the current shape. The
    // canvas's brush and pen are saved here and put back in step 8.
    drawing.SetSize(W, H);
    TCanvas& dc = drawing.Canvas();
    TBrush savedBrush = dc.Brush;
    TPen savedPen = dc.Pen;

    // 3. Background: the colour of a parent that is an option panel itself (not a class derived
    // from one), otherwise the button face.
    TColor back = IsExactly<TRadioPanel>(parent_) ? parent_->Color() : clBtnFace;
    dc.Brush = {back, TBrushStyle::bsSolid};
    dc.Pen = {back, TPenStyle::psSolid, 1};
    dc.Rectangle(0, 0, W, H);

    // 4. Geometry.
    int p = RoundHalfEven((W - 2) / 4.5);
    int a = p + 1;
    int d = std::min(p / 3, RoundHalfEven((H - 2) / 4.0));
    int cy = H / 2, cx = W / 2;
    int g = cx - a + 2;

    // 5. Base.
    dc.Brush = {baseColor_, TBrushStyle::bsSolid};
    dc.Pen = {borderStyle_ == TBorderStyle::bsSingle ? clBlack : baseColor_, TPenStyle::psSolid, 1};
    // The corner radius is half the height, so both ends of the base are rounded.
    dc.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);

    // 6. Shorting block, over the base.
    dc.Pen = {clBlack, TPenStyle::psSolid, 1};
    dc.Brush = {jumperColor_, TBrushStyle::bsSolid};
    // With the example numbers the left block spans x 0 to 27, covering the pins at 10 and 21. The
    // right block spans 15 to 43, covering the pins at 21 and 33.
    if (state_ == TJumperState::jsLeft) dc.Rectangle(0, 0, cx + g / 2, H);
    if (state_ == TJumperState::jsRight) dc.Rectangle(cx - g / 2, 0, W, H);

    // 7. Pins, over the block.
    dc.Pen.Style = TPenStyle::psClear;
    dc.Brush = {pinColor_, TBrushStyle::bsSolid};
    dc.Ellipse(a - d, cy - d, a + d, cy + d);
    dc.Ellipse(cx - d, cy - d, cx + d, cy + d);
    dc.Ellipse(W - a - d, cy - d, W - a + d, cy + d);

    // 8.
    dc.Brush = savedBrush;
    dc.Pen = savedPen;

    // 9. Turn the picture into the control's orientation, pixel by pixel.
    const bool horizontal =
        orientation_ == TOrientationType::otUp || orientation_ == TOrientationType::otDown;
    // A vertical output is H wide and W high, matching the exchanged bounds.
    if (horizontal)
        output.SetSize(W, H);
    else
        output.SetSize(H, W);
    for (int y = 0; y < H; ++y) {
        // Rows are read and written as 32-bit pixels, so both bitmaps are taken to hold 32 bits
        // per pixel.
        const auto* src = reinterpret_cast<const uint32_t*>(drawing.ScanLine(y));
        for (int x = 0; x < W; ++x) {
            int ox = x, oy = y;
            switch (orientation_) {
            case TOrientationType::otUp:
                break;
            case TOrientationType::otDown:
                ox = W - 1 - x;
                oy = H - 1 - y;
                break;
            case TOrientationType::otLeft:
                // otLeft puts the picture's left end at the bottom, a quarter turn anticlockwise.
                // otRight puts it at the top, a quarter turn clockwise. otDown is a half turn.
                ox = y;
                oy = W - 1 - x;
                break;
            case TOrientationType::otRight:
                ox = H - 1 - y;
                oy = x;
                break;
            }
            reinterpret_cast<uint32_t*>(output.ScanLine(oy))[ox] = src[x];
        }
    }
}

void RegisterThreeJumperClass() {
    using J = TThreeJumper;
    // Pages set these properties through the setters above, so the same rules apply: an unchanged
    // value does nothing, and jsOpen is refused while AllowOpen is off.
    RegisterClass<J>("TThreeJumper", "TControl")
        .Prop("JumperState", &J::JumperState, &J::SetJumperState,
              prop::Enum<TJumperState>({{"jsOpen", TJumperState::jsOpen},
                                        {"jsLeft", TJumperState::jsLeft},
                                        {"jsRight", TJumperState::jsRight}}),
              TJumperState::jsOpen)
        .Prop("BaseColor", &J::BaseColor, &J::SetBaseColor, prop::Color(), clGray)
        .Prop("PinColor", &J::PinColor, &J::SetPinColor, prop::Color(), clYellow)
        .Prop("JumperColor", &J::JumperColor, &J::SetJumperColor, prop::Color(), clMaroon)
        .Prop("Orientation", &J::Orientation, &J::SetOrientation,
              prop::Enum<TOrientationType>({{"otUp", TOrientationType::otUp},
                                            {"otDown", TOrientationType::otDown},
                                            {"otLeft", TOrientationType::otLeft},
                                            {"otRight", TOrientationType::otRight}}),
              TOrientationType::otUp)
        .Prop("BorderStyle", &J::BorderStyle, &J::SetBorderStyle,
              prop::Enum<TBorderStyle>(
                  {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}),
              TBorderStyle::bsSingle)
        .Prop("AllowOpen", &J::AllowOpen, &J::SetAllowOpen, prop::Bool(), true)
        // A drawing in its own colours: no caption, colour or font to set.
        .Expose({"Align",
                 "Anchors",
                 "Enabled",
                 "Constraints.MinWidth",
                 "Constraints.MinHeight",
                 "Constraints.MaxWidth",
                 "Constraints.MaxHeight",
                 "ParentShowHint",
                 "ShowHint",
                 "Visible",
                 "OnMouseDown",
                 "OnMouseMove",
                 "OnMouseUp",
                 "OnClick",
                 "Left",
                 "Top",
                 "Width",
                 "Height",
                 "Cursor",
                 "Hint"});
}

} // namespace ui
