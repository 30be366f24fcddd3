/*
 * Implements controls placed in a parent tree that is separate from ownership. Graphic controls
 * are painted by their windowed parent on its own surface, while each windowed control gets a
 * native peer from System(), created lazily by Handle(). Size and position changes go through
 * SetBoundsInternal into BoundsChanged; on a windowed control this updates the peer and, when the
 * client size changes, re-anchors the children and runs Realign. Mouse input reaches a windowed
 * control through PeerMouse, which hit-tests a child and sends it messages that WndProc turns into
 * click and mouse events. A control may inherit its font, colour, bidi mode and Ctl3D from its
 * parent, and changes to them spread down the tree.
 */
#include "platform/Controls.h"

#include "platform/StdCtrls.h"

#include "platform/Forms.h"
#include "platform/System.h"

#include <algorithm>

namespace ui {

namespace {

// Captions mark the shortcut letter with '&'; "&&" is a literal ampersand.
std::string StripAccel(const std::string& s) {
    // "&File" gives "File", "A && B" gives "A & B", and a lone trailing '&' is dropped.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- control

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // Marked as destroying before anything else, so the Invalidate calls made while it leaves its
    // parent do nothing.
    BeginDestroy();
    if (SystemInstalled()) System().ControlDestroyed(this);
    detail::ControlGone(this);
    // Leaving the parent takes this control out of the parent's child and tab lists, so they do
    // not keep a pointer to a destroyed control.
    if (parent_) parent_->RemoveControl(this);
    parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw Exception("A control cannot be its own parent");
    // Removing repaints where the control stood.
    if (parent_) parent_->RemoveControl(this);
    parent_ = nullptr;
    // InsertControl is what sets parent_. The steps below run only when there is a new parent:
    // anchor rules are recorded against the new parent's client size, and the font, which may be
    // inherited, is refreshed.
    if (parent) parent->InsertControl(this);
    ParentChanged();
    if (parent_) {
        UpdateAnchorRules();
        FontChanged();
        if (align_ != TAlign::alNone) RequestAlign();
        Invalidate();
    }
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    // Climbs to the top of the parent chain and gives null if the top control is not a form.
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    SetBoundsInternal(left, top, width, height);
    // A move made by the parent's alignment pass must not become the new anchor layout, so the
    // rules are recorded only for moves made from outside that pass.
    if (parent_ && !parent_->aligning_) UpdateAnchorRules();
    if (align_ != TAlign::alNone) RequestAlign();
}

void TControl::SetBoundsInternal(int left, int top, int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    // A vetoed resize keeps the old size but still applies the new position.
    if ((width != width_ || height != height_) && !CheckNewSize(width, height)) {
        width = width_;
        height = height_;
    }
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const bool resized = width != width_ || height != height_;
    // A graphic control is pixels of its parent, so the rectangle it leaves is repainted before
    // the bounds change.
    if (!IsWindowed() && parent_ && visible_) parent_->InvalidateRect(BoundsRect());
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged();
    // A pure move always repaints. A resize repaints everything only when FullRepaintOnResize
    // allows it. OnResize is not raised while loading.
    if (!resized || FullRepaintOnResize()) Invalidate();
    if (resized && OnResize && !IsLoading()) OnResize(this);
}

bool TControl::CheckNewSize(int& width, int& height) {
    // OnCanResize may change the size through its copies or veto it by clearing resize, and a veto
    // returns false.
    if (OnCanResize) {
        bool resize = true;
        int w = width, h = height;
        OnCanResize(this, w, h, resize);
        if (!resize) return false;
        width = w;
        height = h;
    }
    // The limits are copied, so changes made by OnConstrainedResize hold for this one call only. A
    // limit of zero means no limit.
    TSizeConstraints k = Constraints;
    if (OnConstrainedResize)
        OnConstrainedResize(this, k.MinWidth, k.MinHeight, k.MaxWidth, k.MaxHeight);
    // The maximums are applied before the minimums, so the minimum wins when they conflict: Min
    // 100, Max 50 and width 80 give 50 and then 100.
    if (k.MaxWidth > 0) width = std::min(width, k.MaxWidth);
    if (k.MaxHeight > 0) height = std::min(height, k.MaxHeight);
    if (k.MinWidth > 0) width = std::max(width, k.MinWidth);
    if (k.MinHeight > 0) height = std::max(height, k.MinHeight);
    width = std::max(width, 0);
    height = std::max(height, 0);
    return true;
}

void TControl::SetConstraints(const TSizeConstraints& c) {
    if (c == Constraints) return;
    Constraints = c;
    int w = width_, h = height_;
    // New limits take effect at once on the current size.
    if (CheckNewSize(w, h)) SetBounds(left_, top_, w, h);
}

TPoint TControl::ClientOrigin() const {
    // Adds left and top up the parent chain: a panel at (10,20) on a form at (100,50) has its
    // origin at (110,70).
    if (!parent_) return {left_, top_};
    TPoint p = parent_->ClientOrigin();
    return {p.X + left_, p.Y + top_};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    // Done before visible_ changes, because Invalidate skips hidden controls, so the old area
    // would otherwise stay painted.
    if (!v && !IsWindowed() && parent_) parent_->InvalidateRect(BoundsRect());
    visible_ = v;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    Invalidate();
    if (align_ != TAlign::alNone) RequestAlign();
}

bool TControl::Showing() const {
    if (!visible_) return false;
    if (parent_) return parent_->Showing();
    // A control is showing only if every control up the chain is visible and the top of the chain
    // is a form.
    return dynamic_cast<const TForm*>(this) != nullptr;
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Invalidate();
}

void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors a) {
    anchors_ = a;
    UpdateAnchorRules();
}

void TControl::RequestAlign() {
    if (parent_) parent_->Realign();
}

void TControl::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    CaptionChanged();
}

const TFont& TControl::Font() const {
    // While inheriting, the parent's font is returned and font_ is ignored.
    if (parentFont_ && parent_) return parent_->Font();
    return font_;
}

void TControl::SetFont(const TFont& f) {
    font_ = f;
    parentFont_ = false;
    FontChanged();
}

TFont& TControl::FontForChange() {
    if (parentFont_) {
        // The inherited font is copied in first, so that changing it starts from what the control
        // shows and leaves the parent's font alone.
        font_ = Font();
        parentFont_ = false;
    }
    return font_;
}

void TControl::SetParentFont(bool v) {
    if (v == parentFont_) return;
    // Turning inheritance off keeps the font that was shown. The same pattern holds for colour
    // below.
    if (!v) font_ = Font();
    parentFont_ = v;
    FontChanged();
}

void TControl::FontChanged() {
    AdjustSize();
    Invalidate();
}

TColor TControl::Color() const {
    if (parentColor_ && parent_) return parent_->Color();
    return color_;
}

void TControl::SetColor(TColor c) {
    color_ = c;
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    if (v == parentColor_) return;
    if (!v) color_ = Color();
    parentColor_ = v;
    ColorChanged();
}

void TControl::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    if (v) AdjustSize();
}

LRESULT TControl::Perform(unsigned msg, WPARAM wParam, LPARAM lParam) {
    // Handlers report back through m.Result, which starts at 0.
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Controls tell their parent by default, naming themselves.
        if (parent_) parent_->Perform(m.Msg, 0, reinterpret_cast<LPARAM>(this));
        break;
    case WM_LBUTTONDOWN:
        // A click needs a press on a control that takes click events and a release inside its
        // client area. clicked_ links the two messages.
        if (ControlStyle & csClickEvents) clicked_ = true;
        MouseDown(TMouseButton::mbLeft, m);
        break;
    case WM_LBUTTONDBLCLK:
        // A double click also counts as a press, with ssDouble added to the shift state.
        if (ControlStyle & csDoubleClicks) DblClick();
        MouseDown(TMouseButton::mbLeft, m, ssDouble);
        break;
    case WM_LBUTTONUP: {
        if (clicked_) {
            clicked_ = false;
            // Coordinates are local to the control, so releasing outside its client rectangle
            // cancels the click.
            if (ClientRect().Contains({MouseX(m.LParam), MouseY(m.LParam)})) Click();
        }
        MouseUp(TMouseButton::mbLeft, m);
        break;
    }
    // The other buttons neither click nor capture.
    case WM_RBUTTONDOWN:
        MouseDown(TMouseButton::mbRight, m);
        break;
    case WM_RBUTTONUP:
        MouseUp(TMouseButton::mbRight, m);
        break;
    case WM_MBUTTONDOWN:
        MouseDown(TMouseButton::mbMiddle, m);
        break;
    case WM_MBUTTONUP:
        MouseUp(TMouseButton::mbMiddle, m);
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(this, ShiftOf(m.WParam), MouseX(m.LParam), MouseY(m.LParam));
        break;
    case WM_CONTEXTMENU: {
        // A control's own menu, else its parent's; -1 in both halves means from the keyboard,
        // and the menu opens at the control's corner.
        if (!popupMenu_) {
            // With no menu of its own, the request goes up the parent chain, and the parent's
            // answer becomes this result.
            if (parent_) m.Result = parent_->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
            break;
        }
        TPoint at =
            m.LParam == -1 ? ClientToScreen({0, 0}) : TPoint{MouseX(m.LParam), MouseY(m.LParam)};
        // The menu is told which control opened it before it pops up. A result of 1 marks the
        // request as handled.
        popupMenu_->PopupComponent = this;
        popupMenu_->Popup(at.X, at.Y);
        m.Result = 1;
        break;
    }
    default:
        break;
    }
}

TShiftState ShiftOf(WPARAM keys) {
    // Maps the mouse key flags of the message to shift-state bits, one by one.
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_ALT) s |= ssAlt;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    return s;
}

void TControl::MouseDown(TMouseButton button, const TMessage& m, TShiftState extra) {
    if (OnMouseDown)
        OnMouseDown(this, button, ShiftOf(m.WParam) | extra, MouseX(m.LParam), MouseY(m.LParam));
}

void TControl::MouseUp(TMouseButton button, const TMessage& m) {
    if (OnMouseUp) OnMouseUp(this, button, ShiftOf(m.WParam), MouseX(m.LParam), MouseY(m.LParam));
}

namespace {
// Lays out and repaints a control and everything on it after an inherited look changed (a
// frame's width may change with it).
void InvalidateTree(TControl* c) {
    // Realign runs on every windowed control in the subtree, because a look such as Ctl3D can
    // change a frame and with it the client area.
    c->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        w->Realign();
        for (int i = 0; i < w->ControlCount(); ++i)
            InvalidateTree(w->Controls(i));
    }
}
} // namespace

TBiDiMode TControl::BiDiMode() const {
    // Follows the parent while inheriting, and a control with no parent uses its own value.
    return parentBiDiMode_ && parent_ ? parent_->BiDiMode() : biDiMode_;
}

void TControl::SetBiDiMode(TBiDiMode m) {
    // While inheriting, even setting the same value goes through, because it breaks the link to
    // the parent.
    if (!parentBiDiMode_ && m == biDiMode_) return;
    biDiMode_ = m;
    parentBiDiMode_ = false;
    InvalidateTree(this);
}

void TControl::SetParentBiDiMode(bool v) {
    if (v == parentBiDiMode_) return;
    // Switched off, the control keeps what it showed.
    if (!v) biDiMode_ = BiDiMode();
    parentBiDiMode_ = v;
    InvalidateTree(this);
}

TAlignment TControl::DisplayAlignment(TAlignment a) const {
    // Right-to-left display swaps left and right justification and leaves centred text as it is.
    if (!UseRightToLeftAlignment()) return a;
    return a == TAlignment::taLeftJustify    ? TAlignment::taRightJustify
           : a == TAlignment::taRightJustify ? TAlignment::taLeftJustify
                                             : a;
}

std::string TControl::DisplayText(std::string text) const {
    // A right-to-left mark first makes the text's own direction right to left.
    if (UseRightToLeftReading() && !text.empty()) text.insert(0, "\u200F");
    return text;
}

bool TWinControl::Ctl3D() const {
    return parentCtl3D_ && parent_ ? parent_->Ctl3D() : ctl3D_;
}

void TWinControl::SetCtl3D(bool v) {
    if (!parentCtl3D_ && v == ctl3D_) return;
    ctl3D_ = v;
    parentCtl3D_ = false;
    InvalidateTree(this);
}

void TWinControl::SetParentCtl3D(bool v) {
    if (v == parentCtl3D_) return;
    if (!v) ctl3D_ = Ctl3D();
    parentCtl3D_ = v;
    InvalidateTree(this);
}

void TControl::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    // Clears the menu pointer when that menu is destroyed. SetPopupMenu registers for that notice.
    if (removing && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (menu == popupMenu_) return;
    // The old menu's link is dropped, so its destruction no longer concerns this control.
    if (popupMenu_) RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    if (menu) FreeNotification(menu);
}

void TControl::Invalidate() {
    if (IsDestroying()) return;
    // A graphic control is pixels of its parent: only where it stands needs painting again.
    if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

void TControl::BringToFront() {
    // Painting draws the parent's list from first to last and hit testing checks it from last to
    // first, so the end of the list is the top of the z-order and the front of the list is the
    // bottom.
    if (!parent_) return;
    auto& list = parent_->controls_;
    std::erase(list, this);
    list.push_back(this);
    Invalidate();
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    std::erase(list, this);
    list.insert(list.begin(), this);
    Invalidate();
}

TAccessibleRole TControl::AccessibleRole() const {
    return IsWindowed() ? TAccessibleRole::Pane : TAccessibleRole::Graphic;
}

std::string TControl::AccessibleName() const {
    return StripAccel(caption_);
}

void TControl::AccessibleChanged(bool valueChanged) {
    if (SystemInstalled() && !IsDestroying()) System().AccessibleChanged(this, valueChanged);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::UpdateAnchorRules() {
    // anchoring_ stops rules from being recorded again while AnchorTo is moving the control, so
    // they stay those of the layout the user set.
    if (!parent_ || anchoring_) return;
    int pw = parent_->ClientWidth(), ph = parent_->ClientHeight();
    bool l = anchors_ & akLeft, r = anchors_ & akRight;
    bool t = anchors_ & akTop, b = anchors_ & akBottom;
    // Per axis, both anchors record the width, one anchor records the left edge, and no anchor
    // records the centre: left 80 with width 40 records 100.
    anchorRuleX_ = (l && r) ? width_ : (l || r) ? left_ : left_ + width_ / 2;
    anchorRuleY_ = (t && b) ? height_ : (t || b) ? top_ : top_ + height_ / 2;
    origParentW_ = pw;
    origParentH_ = ph;
    anchorRulesValid_ = true;
}

void TControl::AnchorTo(int pw, int ph) {
    // Aligned controls are placed by Realign and not by anchors.
    if (!anchorRulesValid_ || align_ != TAlign::alNone) return;
    int left = left_, top = top_, width = width_, height = height_;
    int dx = pw - origParentW_, dy = ph - origParentH_;
    bool l = anchors_ & akLeft, r = anchors_ & akRight;
    bool t = anchors_ & akTop, b = anchors_ & akBottom;
    // Right anchor only, left 10, parent from 200 to 300: dx is 100 and left becomes 110, so the
    // distance to the right edge stays the same.
    if (l && r)
        width = anchorRuleX_ + dx;
    else if (r)
        left = anchorRuleX_ + dx;
    else if (!l && origParentW_ > 0)
        left = MulDiv(anchorRuleX_, pw, origParentW_) - width / 2;
    if (t && b)
        height = anchorRuleY_ + dy;
    else if (b)
        top = anchorRuleY_ + dy;
    else if (!t && origParentH_ > 0)
        top = MulDiv(anchorRuleY_, ph, origParentH_) - height / 2;
    anchoring_ = true;
    SetBoundsInternal(left, top, width, height);
    anchoring_ = false;
}

void TControl::ChangeScale(int m, int d) {
    // A ratio of 1 or a zero divisor does nothing.
    if (m == d || d == 0) return;
    // Only a font the control holds itself is scaled. An inherited font follows its parent's
    // scaling. Height -12 at 3/2 gives -18.
    const bool ownFont = !parentFont_ || !parent_;
    if (ownFont) font_.Height = MulDiv(font_.Height, m, d);
    // The limits first, so that they do not hold the scaled size to the old ones.
    auto scale = [m, d](int v) { return MulDiv(v, m, d); };
    // Limits of zero scale to zero, so "no limit" stays no limit.
    Constraints = {scale(Constraints.MinWidth), scale(Constraints.MinHeight),
                   scale(Constraints.MaxWidth), scale(Constraints.MaxHeight)};
    ScaleBounds(m, d);
    // After the bounds: an auto-sized control measures itself in the new font.
    if (ownFont) FontChanged();
}

void TControl::ScaleBounds(int m, int d) {
    // The edges are scaled, not the sizes, so controls that touch still touch after rounding: left
    // 10 and width 20 at 3/2 give left 15, right 45 and width 30.
    int l = MulDiv(left_, m, d), t = MulDiv(top_, m, d);
    SetBoundsInternal(l, t, MulDiv(left_ + width_, m, d) - l, MulDiv(top_ + height_, m, d) - t);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// ---------------------------------------------------------------- windowed control

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    // Only windowed controls accept child controls.
    ControlStyle |= csAcceptsControls;
}

TWinControl::~TWinControl() {
    BeginDestroy();
    // Child controls go with their parent, whoever owns them.
    while (!controls_.empty())
        delete controls_.back();
    DestroyPeer();
}

void TWinControl::DestroyPeer() {
    if (!peer_) return;
    // peer_ is emptied before Detach, so code reached during the detach already sees no peer.
    std::unique_ptr<IControlPeer> p = std::move(peer_);
    p->Detach();
    // Peers of windowed children live inside this one; they go first.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyPeer();
}

int TWinControl::IndexOf(const TControl* c) const {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWindowed) const {
    // Graphic children are drawn on this control's surface, beneath every windowed child: the
    // windowed ones are hit first, whatever their places in the list. The windowed children are
    // the tab list's; with none (a board of many circles, hit-tested at every move of the
    // pointer) one pass, no child asked what it is.
    const bool mixed = !tabList_.empty();
    auto topmost = [&](bool windowed) -> TControl* {
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            TControl* c = *it;
            if (mixed && c->IsWindowed() != windowed) continue;
            if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
            if (c->BoundsRect().Contains(p)) return c;
        }
        return nullptr;
    };
    if (allowWindowed && mixed)
        if (TControl* c = topmost(true)) return c;
    return topmost(false);
}

// Without a parent the value is only stored, and InsertControl applies it later.
void TWinControl::SetTabOrder(int v) {
    if (!parent_) {
        tabOrder_ = v;
        return;
    }
    auto& list = parent_->tabList_;
    std::erase(list, this);
    // Out-of-range values are clamped: [A,B,C] with B set to 5 gives [A,C,B], and all orders are
    // numbered again.
    int pos = std::clamp(v, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pos, this);
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->tabOrder_ = static_cast<int>(i);
    parent_->ApplyTabChain();
}

void TWinControl::ApplyTabChain() {
    // Children without a peer are skipped, so the native tab chain links only peers that exist.
    IControlPeer* prev = nullptr;
    for (TWinControl* c : tabList_) {
        if (!c->peer_) continue;
        if (prev) prev->SetTabNext(c->peer_.get());
        prev = c->peer_.get();
    }
}

bool TWinControl::CanFocus() const {
    return Showing() && Enabled();
}

void TWinControl::SetFocus() {
    if (TForm* f = ParentForm()) f->SetActiveControl(this);
    // The form's active control is recorded even when there is no visible peer to focus yet.
    if (peer_ && peer_->IsVisible()) peer_->SetFocus();
}

bool TWinControl::Focused() const {
    return peer_ && peer_->HasFocus();
}

void TWinControl::BringToFront() {
    TControl::BringToFront();
    if (peer_) peer_->Raise();
}

void TWinControl::SendToBack() {
    TControl::SendToBack();
    if (peer_) peer_->Lower();
}

void TWinControl::Invalidate() {
    if (IsDestroying() || !peer_) return;
    peer_->Invalidate();
}

void TWinControl::InvalidateRect(const TRect& r) {
    if (IsDestroying() || !peer_ || r.Right <= r.Left || r.Bottom <= r.Top) return;
    peer_->InvalidateRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TWinControl::Repaint() {
    if (IsDestroying() || !peer_) return;
    peer_->Repaint();
}

void TWinControl::EnableAlign() {
    // Only the call that brings the disable count back to zero runs the Realign that was held
    // back.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
    // Guards against a nested realign, for example when a child asks this control to realign while
    // it is being placed.
    if (aligning_) return;
    if (alignDisabled_ > 0) {
        alignPending_ = true;
        return;
    }
    alignPending_ = false;
    aligning_ = true;
    // Each kind takes its strip from the remaining rectangle in this order: with 300x200, a
    // 30-high top, a 50-wide left and a client fill give (0,0,300,30), (0,30,50,170) and
    // (50,30,250,170).
    TRect r = AlignRect();
    auto place = [&](TAlign kind) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Visible() && c->Align() == kind) list.push_back(c);
        // Controls of one kind keep their relative order by position, then by z-order.
        std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
            switch (kind) {
            case TAlign::alTop:
                return a->Top() < b->Top();
            case TAlign::alBottom:
                // Bottom and right controls sort by their far edge, descending, so the one
                // furthest out is placed first against the edge.
                return a->Top() + a->Height() > b->Top() + b->Height();
            case TAlign::alLeft:
                return a->Left() < b->Left();
            case TAlign::alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        for (TControl* c : list) {
            switch (kind) {
            case TAlign::alTop:
                c->SetBoundsInternal(r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBoundsInternal(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBoundsInternal(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBoundsInternal(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case TAlign::alClient:
                c->SetBoundsInternal(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    };
    place(TAlign::alTop);
    place(TAlign::alBottom);
    place(TAlign::alLeft);
    place(TAlign::alRight);
    place(TAlign::alClient);
    aligning_ = false;
}

void TWinControl::ChangeScale(int m, int d) {
    if (m == d || d == 0) return;
    DisableAlign();
    const bool wasScaling = scaling_;
    // scaling_ keeps ClientResized from anchoring children that are already being scaled directly.
    // The old value is restored, so nested calls keep working.
    scaling_ = true;
    // Children first: the own font change that follows lets auto-sized children that share
    // the font measure themselves once, in the scaled font.
    for (TControl* c : std::vector<TControl*>(controls_))
        c->ChangeScale(m, d);
    TControl::ChangeScale(m, d);
    // The anchor rules are recorded again at the scaled sizes, so later parent resizes start from
    // the new layout.
    for (TControl* c : controls_)
        c->UpdateAnchorRules();
    scaling_ = wasScaling;
    EnableAlign();
}

void TWinControl::ScaleBy(int m, int d) {
    ChangeScale(m, d);
    // ChangeScale holds alignment back while it runs, so the layout is redone here once scaling is
    // finished.
    Realign();
}

void TWinControl::ClientResized(int, int) {
    // While scaling, children are sized by ChangeScale, not by anchors.
    if (scaling_) return;
    int w = ClientWidth(), h = ClientHeight();
    // A copy, because moving a child can change the list.
    for (TControl* c : std::vector<TControl*>(controls_))
        c->AnchorTo(w, h);
    Realign();
}

void TWinControl::BoundsChanged() {
    SyncPeerGeometry();
    CheckClientResize();
}

void TWinControl::CheckClientResize() {
    int w = ClientWidth(), h = ClientHeight();
    // Only a real change of client size starts anchoring and alignment. The last size is kept so
    // the next change can be compared against it.
    if (w == lastClientW_ && h == lastClientH_) return;
    int oldW = lastClientW_, oldH = lastClientH_;
    lastClientW_ = w;
    lastClientH_ = h;
    ClientResized(oldW, oldH);
}

void TWinControl::SyncPeerGeometry() {
    if (peer_) peer_->SetGeometry(left_, top_, width_, height_);
}

void TWinControl::PeerResized(int clientWidth, int clientHeight) {
    // The native window reported a new client size. The outer size changes by the same amount,
    // keeping the frame: client 300 with width 310, reported as 400, gives width 410. The peer is
    // not told back.
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) return;
    width_ += clientWidth - ClientWidth();
    height_ += clientHeight - ClientHeight();
    CheckClientResize();
}

IControlPeer* TWinControl::Handle() {
    if (!peer_) {
        IControlPeer* container = nullptr;
        // The parent's peer is created first, so the container for this peer exists.
        if (parent_) container = parent_->Handle() ? parent_->ChildContainer() : nullptr;
        peer_ = CreatePeer(container);
        SyncPeerGeometry();
        ApplyPeerFont();
        ApplyPeerColors();
        // The order matters: the peer takes geometry, font, colours and enabled state before
        // InitPeer, child peers come next, and visibility comes last, so nothing is shown half
        // built. A control with no parent is not shown here.
        if (!enabled_) peer_->SetEnabled(false);
        InitPeer();
        CreateChildPeers();
        ApplyTabChain();
        if (parent_) peer_->SetVisible(visible_);
    }
    return peer_.get();
}

IControlPeer* TWinControl::ChildContainer() {
    return Handle()->ChildContainer();
}

std::unique_ptr<IControlPeer> TWinControl::CreatePeer(IControlPeer* parentContainer) {
    return System().CreatePeer(this, TPeerKind::Plain, parentContainer);
}

void TWinControl::CreateChildPeers() {
    // Hidden children get their peers when they are first shown: a page full of hidden panels
    // costs nothing at start-up.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->visible_) wc->Handle();
    RestackChildPeers();
}

void TWinControl::RestackChildPeers() {
    // The native stacking follows the child list.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->peer_) wc->peer_->Raise();
}

void TWinControl::PlaceChildPeer(TWinControl* child) {
    // Only the new peer moves, beneath the next sibling that has one: the others already follow
    // the list, and raising a shown peer repaints all of it (a panel shown over the photograph
    // repainted the whole photograph).
    auto it = std::find(controls_.begin(), controls_.end(), child);
    if (it == controls_.end() || !child->peer_) return;
    for (++it; it != controls_.end(); ++it)
        if (auto* wc = dynamic_cast<TWinControl*>(*it); wc && wc->peer_) {
            child->peer_->StackUnder(wc->peer_.get());
            return;
        }
    child->peer_->Raise();
}

void TWinControl::VisibleChanged() {
    TControl::VisibleChanged();
    // An existing peer shows or hides with the control. A hidden child first shown under a parent
    // that has a peer gets its peer now, placed in the stack and tab chain.
    if (peer_ && parent_) {
        peer_->SetVisible(visible_);
    } else if (!peer_ && visible_ && parent_ && parent_->peer_) {
        Handle();
        parent_->PlaceChildPeer(this);
        parent_->ApplyTabChain();
    }
}

void TWinControl::ApplyPeerFont() {
    if (peer_) peer_->SetFont(Font());
}

void TWinControl::ApplyPeerColors() {
    if (peer_) peer_->SetColors(Color(), Font().Color);
}

void TWinControl::SystemColorsChanged() {
    ApplyPeerColors();
    Invalidate();
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->SystemColorsChanged();
}

void TWinControl::FontChanged() {
    // The children that inherit the font are told as well, and they pass it on in turn.
    ApplyPeerFont();
    ApplyPeerColors();
    TControl::FontChanged();
    for (TControl* c : controls_)
        if (c->ParentFont()) c->FontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    // Colour changes reach children that inherit the colour, the same way.
    ApplyPeerColors();
    Invalidate();
    for (TControl* c : controls_)
        if (c->ParentColor()) c->ColorChanged();
}

void TWinControl::CaptionChanged() {
    Invalidate();
}

void TWinControl::InsertControl(TControl* c) {
    controls_.push_back(c);
    c->parent_ = this;
    if (auto* wc = dynamic_cast<TWinControl*>(c)) {
        int wanted = wc->tabOrder_;
        tabList_.push_back(wc);
        wc->tabOrder_ = static_cast<int>(tabList_.size()) - 1;
        // A tab order set before the control had a parent is applied here. Values of -1 or past
        // the end leave the control last.
        if (wanted >= 0 && wanted < wc->tabOrder_) wc->SetTabOrder(wanted);
        if (peer_) {
            if (wc->peer_) {
                // A child that already has a peer is moved into this control's container. When
                // this control has no peer, the child's peer is destroyed and made again later by
                // Handle.
                wc->peer_->SetParentPeer(ChildContainer());
                wc->SyncPeerGeometry();
                wc->peer_->SetVisible(wc->visible_);
                wc->peer_->Raise();
            } else if (wc->visible_) {
                wc->Handle();
            }
        } else if (wc->peer_) {
            wc->DestroyPeer();
        }
    }
}

void TWinControl::RemoveControl(TControl* c) {
    std::erase(controls_, c);
    // By pointer, not by class: a windowed child that is being destroyed no longer answers a
    // class test, yet must leave the tab order.
    if (std::erase_if(tabList_, [c](TWinControl* w) { return static_cast<TControl*>(w) == c; }))
        for (size_t i = 0; i < tabList_.size(); ++i)
            tabList_[i]->tabOrder_ = static_cast<int>(i);
    c->parent_ = nullptr;
    // A windowed child that is only leaving is hidden and detached before its peer is destroyed. A
    // child that is being destroyed handles its own peer.
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->peer_ && !wc->IsDestroying()) {
        wc->peer_->SetVisible(false);
        wc->peer_->SetParentPeer(nullptr);
        wc->DestroyPeer();
    }
    if (!IsDestroying()) {
        // Only where the child stood shows something else now.
        InvalidateRect(c->BoundsRect());
        // Taking away an aligned child frees space for the others.
        if (c->Align() != TAlign::alNone) Realign();
    }
}

void TWinControl::PeerWindowExposed() {
    // Hidden or dying controls skip the exposure, and so does their whole subtree.
    if (IsDestroying() || !Showing()) return;
    WindowExposed();
    // A copy, as in painting: what a control does here may change the list.
    for (TControl* c : std::vector<TControl*>(controls_))
        if (c->IsWindowed()) static_cast<TWinControl*>(c)->PeerWindowExposed();
}

void TWinControl::PaintWindow(TCanvas& canvas, const TRect& dirty) {
    TRect client = ClientRect();
    canvas.SetOriginAndClip({0, 0}, client);
    // A windowed control without csOpaque has its client area filled in its colour before Paint.
    if (!(ControlStyle & csOpaque)) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect(client);
    }
    canvas.Font = Font();
    // The canvas is reset before each Paint, so one control's pen and brush do not carry over to
    // the next.
    canvas.Brush = TBrush{Color(), TBrushStyle::bsSolid};
    canvas.Pen = TPen{};
    Paint(canvas);
    for (TControl* c : std::vector<TControl*>(controls_)) {
        if (c->IsWindowed() || !c->Visible()) continue;
        TRect b = c->BoundsRect();
        // Each graphic child is clipped to where its bounds meet the dirty rectangle: bounds
        // (10,10,50,30) and dirty (40,0,100,100) give (40,10,50,30). Children outside it are
        // skipped.
        TRect clip{std::max(b.Left, dirty.Left), std::max(b.Top, dirty.Top),
                   std::min(b.Right, dirty.Right), std::min(b.Bottom, dirty.Bottom)};
        if (clip.Width() <= 0 || clip.Height() <= 0) continue;
        canvas.SetOriginAndClip({b.Left, b.Top}, clip);
        canvas.Font = c->Font();
        canvas.Brush = TBrush{c->Color(), TBrushStyle::bsSolid};
        canvas.Pen = TPen{};
        c->Paint(canvas);
    }
}

void TWinControl::PeerMouse(unsigned msg, TPoint p, WPARAM keys) {
    TControl* target = detail::MouseCapture();
    // A captured control receives moves and the left release wherever they happen, while every
    // other message is hit-tested to a direct child, or to this control if none is hit.
    if (!target || (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP)) {
        TControl* hit = ControlAtPos(p, false, false);
        target = hit ? hit : this;
    }
    // A double click on a control that does not take double clicks arrives as a plain press.
    if (msg == WM_LBUTTONDBLCLK && !(target->ControlStyle & csDoubleClicks)) msg = WM_LBUTTONDOWN;
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) &&
        (target->ControlStyle & csCaptureMouse))
        detail::SetMouseCapture(target);
    // Coordinates relative to the target control.
    TPoint local = p;
    // Subtracts each position up to this control: a point (50,40) over a child at (10,10) arrives
    // as (40,30).
    for (TControl* c = target; c && c != this; c = c->Parent()) {
        local.X -= c->Left();
        local.Y -= c->Top();
    }
    // Capture is released before the release message is delivered, so its handler already sees no
    // capture.
    if (msg == WM_LBUTTONUP) detail::SetMouseCapture(nullptr);
    target->Perform(msg, keys, MakeMousePos(local.X, local.Y));
}

bool TWinControl::PeerContextMenu(TPoint clientPos, bool fromKeyboard) {
    // From the mouse, the control under the pointer asks first; from the keyboard, the focused
    // control.
    TControl* target = fromKeyboard ? nullptr : ControlAtPos(clientPos, false, false);
    if (!target) target = this;
    TPoint screen = ClientToScreen(clientPos);
    // -1 tells WndProc that the request came from the keyboard, so the menu opens at the control's
    // corner.
    return target->Perform(WM_CONTEXTMENU, 0,
                           fromKeyboard ? -1 : MakeMousePos(screen.X, screen.Y)) != 0;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// ---------------------------------------------------------------- label

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    autoSize_ = true;
    parentColor_ = true;
    ControlStyle |= csOpaque;
    // The default size is set directly, because there is no parent yet to realign or to record
    // anchors against.
    SetBoundsInternal(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::CaptionChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::AdjustSize() {
    // Measuring waits until loading ends, when the caption and font are known.
    if (!autoSize_ || IsLoading()) return;
    const ISystem& sys = System();
    std::string text = StripAccel(caption_);
    int w, h;
    if (wordWrap_) {
        w = width_;
        // Word wrap keeps the width and makes the height at least one line.
        h = std::max(sys.WrappedTextHeight(Font(), text, std::max(1, width_)),
                     sys.TextHeight(Font()));
    } else {
        // Aligned to stretch across its parent, the label keeps the width the alignment gives
        // it: the text's would be thrown away at once (and measuring it means shaping it).
        const bool stretched =
            align_ == TAlign::alTop || align_ == TAlign::alBottom || align_ == TAlign::alClient;
        w = stretched ? width_ : sys.TextWidth(Font(), text);
        h = sys.TextHeight(Font());
    }
    int left = left_;
    if (align_ == TAlign::alNone) {
        // Unaligned text keeps its justified edge: right-justified, left 100, width 65 and text
        // width 45 give left 120, so the right edge stays at 165.
        if (alignment_ == TAlignment::taRightJustify) left = left_ + width_ - w;
        if (alignment_ == TAlignment::taCenter) left = left_ + (width_ - w) / 2;
    }
    SetBounds(left, top_, w, h);
}

void TLabel::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    if (!transparent_) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect(r);
    }
    canvas.Font = Font();
    // Disabled labels draw their text in the grey text colour. DisplayText and DisplayAlignment
    // apply right-to-left reading.
    if (!Enabled()) canvas.Font.Color = clGrayText;
    canvas.TextRect(r, DisplayText(StripAccel(caption_)), DisplayAlignment(alignment_), layout_,
                    wordWrap_);
}

} // namespace ui
