/*
 * Implements the standard controls, each of which either paints itself on a canvas (panel, status
 * bar) or hands its state to a native peer whose kind it picks in CreatePeer. Peer-backed controls
 * keep their state in fields and push it through a sync method. That method runs from InitPeer
 * once the peer exists and again after each change, and does nothing while no peer of the expected
 * interface is present. User input comes back through UserClicked and UserPicked, which update the
 * fields, resync and raise events. Menu items form a tree under a menu's hidden root; a change
 * walks up to the root and, for a main menu, reaches every form that shows it, as either a rebuild
 * or an in-place update of one entry.
 */
#include "platform/StdCtrls.h"

#include "platform/System.h"
#include "platform/text/Rtf.h"

#include <algorithm>
#include <unordered_map>

namespace ui {

// ---------------------------------------------------------------- panel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    ControlStyle |= csAcceptsControls | csOpaque; // Paint fills the whole face
    SetBoundsInternal(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut b) {
    if (b == bevelInner_) return;
    bevelInner_ = b;
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int w) {
    if (w == bevelWidth_) return;
    bevelWidth_ = w;
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int w) {
    w = std::max(0, w);
    if (w == borderWidth_) return;
    borderWidth_ = w;
    // Realign comes before the repaint because the border width moves AlignRect's inset, so
    // aligned children must be placed again.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    Realign();
    Invalidate();
}

void TCustomPanel::SetFullRepaint(bool v) {
    if (v == fullRepaint_) return;
    fullRepaint_ = v;
    // Static contents are the inverse of full repaint; with no peer yet, InitPeer applies the
    // setting later.
    if (peer_) peer_->SetStaticContents(!v);
}

void TCustomPanel::InitPeer() {
    TCustomControl::InitPeer();
    // Carries over a FullRepaint of false set before the peer existed, since SetFullRepaint
    // reaches only an existing peer.
    if (!fullRepaint_) peer_->SetStaticContents(true);
}

int TCustomPanel::FrameWidth() const {
    // bsSingle gives 2 with Ctl3D (two sunken lines in Paint) and 1 without; any other style gives
    // 0.
    return borderStyle_ == TBorderStyle::bsSingle ? (Ctl3D() ? 2 : 1) : 0;
}

TRect TCustomPanel::AlignRect() const {
    TRect r = ClientRect();
    // Example: a 185x41 client with a sunken frame and border width 3 has inset 5, giving
    // {5,5,180,36}; the max calls keep Right and Bottom from falling below Left and Top when the
    // panel is narrower than twice the inset.
    const int inset = FrameWidth() + borderWidth_;
    return {r.Left + inset, r.Top + inset, std::max(r.Left + inset, r.Right - inset),
            std::max(r.Top + inset, r.Bottom - inset)};
}

void TCustomPanel::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    // Opaque: nothing erased the background, so a spacing bevel shows the face colour too.
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
    // The frame: two sunken lines (shadow and dark shadow above and left, highlight and light
    // below and right), or one line in the window-frame colour.
    auto edge = [&](TColor topLeft, TColor bottomRight) {
        canvas.Brush.Color = topLeft;
        canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
        canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
        canvas.Brush.Color = bottomRight;
        canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
        canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
        // Shrinking r by one pixel per call nests the second edge inside the first and leaves r as
        // the area within the frame.
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    };
    if (FrameWidth() == 2) {
        edge(clBtnShadow, clBtnHighlight);
        edge(cl3DDkShadow, cl3DLight);
    } else if (FrameWidth() == 1) {
        edge(clWindowFrame, clWindowFrame);
    }
    // The border band needs no drawing of its own, because the first fill already painted it in
    // the face colour.
    r = {r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_,
         r.Bottom - borderWidth_};
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone) return;
        // Raised puts highlight above and left with shadow below and right; lowered swaps them.
        // Each pass nests one pixel further in, so bevel width 2 draws two line pairs and shrinks
        // r by 2 on each side.
        if (cut != TBevelCut::bvSpace) {
            TColor tl = cut == TBevelCut::bvRaised ? clBtnHighlight : clBtnShadow;
            TColor br = cut == TBevelCut::bvRaised ? clBtnShadow : clBtnHighlight;
            for (int i = 0; i < bevelWidth_; ++i) {
                canvas.Brush.Color = tl;
                canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
                canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
                canvas.Brush.Color = br;
                canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
                canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
                r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
            }
        } else {
            // bvSpace draws nothing but still takes bevelWidth pixels from each side.
            r = {r.Left + bevelWidth_, r.Top + bevelWidth_, r.Right - bevelWidth_,
                 r.Bottom - bevelWidth_};
        }
    };
    // The inner bevel is drawn inside the outer one because each call leaves r shrunk.
    bevel(bevelOuter_);
    bevel(bevelInner_);
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
    // The caption is centred in whatever is left inside the frame, the border and both bevels.
    if (ShowCaption && !caption_.empty())
        canvas.TextRect(r, DisplayText(caption_), TAlignment::taCenter, TTextLayout::tlCenter,
                        false);
}

// ---------------------------------------------------------------- button

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    SetBoundsInternal(0, 0, 75, 25);
}

std::unique_ptr<IControlPeer> TButton::CreatePeer(IControlPeer* parentContainer) {
    return System().CreatePeer(this, TPeerKind::Button, parentContainer);
}

void TButton::InitPeer() {
    // The peer needs only the caption; nothing else of the button is pushed here.
    CaptionChanged();
}

void TButton::CaptionChanged() {
    if (auto* p = PeerAs<IButtonPeer>()) p->SetText(caption_);
}

// ---------------------------------------------------------------- radio button

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    SetBoundsInternal(0, 0, 113, 17);
}

std::unique_ptr<IControlPeer> TRadioButton::CreatePeer(IControlPeer* parentContainer) {
    // Exclusiveness is ours: checking from code follows the same rule as a user's click.
    return System().CreatePeer(this, TPeerKind::Radio, parentContainer);
}

void TRadioButton::InitPeer() {
    CaptionChanged();
    SyncPeer();
}

void TRadioButton::CaptionChanged() {
    if (auto* p = PeerAs<IRadioPeer>()) p->SetText(caption_);
}

void TRadioButton::UserClicked() {
    // SetChecked returns at once when the button is already checked, so the extra SyncPeer still
    // pushes checked_ to the peer after the click.
    SetChecked(true);
    SyncPeer();
}

void TRadioButton::SyncPeer() {
    if (auto* p = PeerAs<IRadioPeer>()) p->SetChecked(checked_);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    // Only the checked button of a group is a tab stop.
    TabStop = v;
    SyncPeer();
    // Unchecking raises no click and leaves the siblings alone.
    if (!v) return;
    if (parent_) {
        // The group is every radio button with the same parent. Siblings are cleared directly
        // rather than through SetChecked, so they raise no click and do not recurse.
        for (int i = 0, n = parent_->ControlCount(); i < n; ++i) {
            auto* sib = dynamic_cast<TRadioButton*>(parent_->Controls(i));
            if (sib && sib != this && sib->checked_) {
                sib->checked_ = false;
                sib->TabStop = false;
                sib->SyncPeer();
            }
        }
    }
    // Click is raised only after the whole group agrees.
    Click();
}

// ---------------------------------------------------------------- combo box

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    color_ = clWindow;
    SetBoundsInternal(0, 0, 145, 21);
    Items.OnChange = [this] {
        // An index that no longer exists falls back to none: index 4 after the list shrinks to 3
        // items becomes -1.
        if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
        SyncPeer();
    };
}

std::unique_ptr<IControlPeer> TComboBox::CreatePeer(IControlPeer* parentContainer) {
    return System().CreatePeer(this, TPeerKind::Combo, parentContainer);
}

void TComboBox::InitPeer() {
    SyncPeer();
}

void TComboBox::SyncPeer() {
    if (auto* p = PeerAs<IComboPeer>())
        p->SetItems(Items.Items(), itemIndex_, Style != TComboBoxStyle::csDropDownList);
}

void TComboBox::SetItemIndex(int i) {
    // Out-of-range values clear the selection rather than being rejected: SetItemIndex(7) with 3
    // items gives -1. No event is raised.
    if (i < -1 || i >= Items.Count()) i = -1;
    if (i == itemIndex_) return;
    itemIndex_ = i;
    SyncPeer();
}

void TComboBox::SetDroppedDown(bool open) {
    if (open) Handle();
    if (auto* p = PeerAs<IComboPeer>()) p->SetDroppedDown(open);
}

void TComboBox::ChangeScale(int m, int d) {
    // Example: at 96 to 144 dpi, MulDiv(16, 144, 96) gives 24. Equal factors or a zero divisor
    // leave the height alone.
    if (m != d && d != 0) ItemHeight = MulDiv(ItemHeight, m, d);
    TWinControl::ChangeScale(m, d);
}

TRect TComboBox::DropDownRect() const {
    auto* p = PeerAs<IComboPeer>();
    // Without a combo peer the result is an empty rectangle.
    return p ? p->DropDownRect() : TRect{};
}

std::string TComboBox::Text() const {
    // The text of the selected item, or empty while none is selected.
    return itemIndex_ >= 0 ? Items[itemIndex_] : std::string();
}

void TComboBox::UserPicked(int index) {
    // Out-of-range picks are ignored. A valid pick raises OnChange even when it repeats the
    // current index.
    if (index < 0 || index >= Items.Count()) return;
    itemIndex_ = index;
    SyncPeer();
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- memo and rich text

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner) {
    TabStop = true;
    color_ = clWindow;
    SetBoundsInternal(0, 0, 185, 89);
}

void TCustomMemo::SetReadOnly(bool v) {
    // There is no early return; ApplyCommon sends the whole look again.
    readOnly_ = v;
    ApplyCommon();
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    ApplyCommon();
}

std::string TCustomMemo::AccessibleName() const {
    TForm* f = ParentForm();
    return f ? f->Caption() : std::string();
}

TMemoLook TCustomMemo::Look() const {
    TMemoLook look;
    look.readOnly = readOnly_;
    // ssBoth turns on both bars.
    look.vertical = scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
    look.horizontal =
        scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
    look.wordWrap = WordWrapLines;
    return look;
}

TMemo::TMemo(TComponent* owner) : TCustomMemo(owner) {
    // Every change to Lines sends the full list of lines to the peer again.
    Lines.OnChange = [this] { SyncText(); };
}

std::unique_ptr<IControlPeer> TMemo::CreatePeer(IControlPeer* parentContainer) {
    return System().CreatePeer(this, TPeerKind::Memo, parentContainer);
}

void TMemo::InitPeer() {
    ApplyCommon();
    SyncText();
}

void TMemo::ApplyCommon() {
    if (auto* p = PeerAs<IMemoPeer>()) p->SetLook(Look());
}

void TMemo::SyncText() {
    if (auto* p = PeerAs<IMemoPeer>()) p->SetLines(Lines.Items());
}

TRichEdit::TRichEdit(TComponent* owner) : TCustomMemo(owner) {}

std::unique_ptr<IControlPeer> TRichEdit::CreatePeer(IControlPeer* parentContainer) {
    return System().CreatePeer(this, TPeerKind::Rich, parentContainer);
}

void TRichEdit::ApplyCommon() {
    if (auto* p = PeerAs<IRichPeer>()) p->SetLook(Look());
}

void TRichEdit::InitPeer() {
    ApplyCommon();
    SyncDocument();
}

void TRichEdit::LoadRtf(const std::string& rtf) {
    rtf_ = rtf;
    SyncDocument();
}

std::string TRichEdit::PlainText() const {
    // Parses rtf_ on each call; nothing is cached.
    return rtf::Parse(rtf_).plainText();
}

void TRichEdit::SyncDocument() {
    // The document is parsed again each time it is pushed, along with the control's font for
    // unnamed runs and the current resolution.
    if (auto* p = PeerAs<IRichPeer>()) p->SetDocument(rtf::Parse(rtf_), Font(), pixelsPerInch_);
}

void TRichEdit::ChangeScale(int m, int d) {
    if (m == d || d == 0) return;
    // Example: doubling (m 2, d 1) takes 96 to 192. The document is resent because its point sizes
    // are shown at this resolution.
    pixelsPerInch_ = MulDiv(pixelsPerInch_, m, d);
    TCustomMemo::ChangeScale(m, d);
    SyncDocument();
}

// ---------------------------------------------------------------- status bar

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {
    align_ = TAlign::alBottom;
    SetBoundsInternal(0, 0, 185, 19);
}

std::string TStatusBar::AccessibleName() const {
    std::string text = SimplePanel ? SimpleText : std::string();
    if (!SimplePanel)
        for (const auto& p : Panels)
            if (!p.Text.empty()) text += (text.empty() ? "" : " ") + p.Text;
    return text.empty() ? "Status" : text;
}

void TStatusBar::ChangeScale(int m, int d) {
    // Panel widths scale like the bar itself, e.g. 50 at a factor of 3/2 gives 75.
    if (m != d && d != 0)
        for (TStatusPanel& p : Panels)
            p.Width = MulDiv(p.Width, m, d);
    TCustomControl::ChangeScale(m, d);
}

void TStatusBar::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    // The ground is clBtnFace whatever the control's Color is.
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(r);
    auto text = [&](const TRect& box, const std::string& s) {
        canvas.TextRect({box.Left + 2, box.Top, box.Right - 2, box.Bottom}, s,
                        TAlignment::taLeftJustify, TTextLayout::tlCenter, false);
    };
    if (SimplePanel) {
        text(r, SimpleText);
        return;
    }
    int x = 0;
    for (size_t i = 0; i < Panels.size(); ++i) {
        const auto& p = Panels[i];
        // The last panel stretches to the right edge, and the others are clipped there. With
        // widths 50, 80 and 40 on a 100-pixel bar, the boxes run 0–50, 50–100 and 100–100.
        int right = i + 1 == Panels.size() ? r.Right : std::min(r.Right, x + p.Width);
        // Boxes start two pixels below the top.
        TRect box{x, r.Top + 2, right, r.Bottom};
        if (p.Bevel != TBevelCut::bvNone) {
            // Only the top and left lines are drawn: shadow for lowered, highlight for any other
            // bevel except none.
            canvas.Brush.Color = p.Bevel == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
            canvas.FillRect({box.Left, box.Top, box.Right - 2, box.Top + 1});
            canvas.FillRect({box.Left, box.Top, box.Left + 1, box.Bottom});
        }
        text(box, p.Text);
        x = right;
    }
}

// ---------------------------------------------------------------- menus

namespace {
// Native menu actions name their entry by a serial number, never reused, so that an action that
// outlives its entry (until the deferred rebuild) finds nothing instead of freed memory.
std::unordered_map<uint64_t, TMenuItem*>& LiveItems() {
    static std::unordered_map<uint64_t, TMenuItem*> items;
    return items;
}
// Serials start at 1 and only grow, so 0 never names an item.
uint64_t nextItemSerial = 1;
} // namespace

TMenuItem* TMenuItem::FindBySerial(uint64_t serial) {
    auto it = LiveItems().find(serial);
    return it == LiveItems().end() ? nullptr : it->second;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), serial_(nextItemSerial++) {
    LiveItems()[serial_] = this;
}

TMenuItem::~TMenuItem() {
    BeginDestroy();
    // The item leaves the registry first, so a later lookup of its serial finds nothing.
    LiveItems().erase(serial_);
    // Each child's destructor calls Remove on this item, which erases it from items_, so the loop
    // ends. Because this item is destroying, those removals skip Changed.
    while (!items_.empty())
        delete items_.back();
    // The parent's Remove then rebuilds the menu, unless the parent is itself being destroyed.
    if (parent_) parent_->Remove(this);
}

TMainMenu* TMenuItem::Menu() const {
    // Only a menu's root has menu_ set. A detached subtree or a popup menu yields null here, so
    // its changes notify nothing.
    const TMenuItem* i = this;
    while (i->parent_)
        i = i->parent_;
    return dynamic_cast<TMainMenu*>(i->menu_);
}

void TMenuItem::Changed() {
    if (TMainMenu* m = Menu()) m->Changed();
}

void TMenuItem::Updated() {
    if (TMainMenu* m = Menu()) m->ItemChanged(this);
}

void TMenuItem::SetCaption(const std::string& c) {
    if (c == caption_) return;
    caption_ = c;
    Updated();
}

void TMenuItem::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    Updated();
}

void TMenuItem::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Updated();
}

void TMenuItem::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Visibility changes which entries the bar holds, so it takes the rebuild path and not the
    // in-place update.
    Changed();
}

void TMenuItem::Click() {
    // A disabled item ignores Click, even when it is called from code.
    if (enabled_ && OnClick) OnClick(this);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // An item has one parent at a time; it must be removed before it is inserted elsewhere.
    if (item->parent_) throw Exception("Menu item is already inserted");
    // Example: with 2 items, index -3 inserts at 0 and index 99 appends at 2.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    if (!IsDestroying()) Changed();
}

// The root item has no owner; the menu holds it alone, and menu_ marks it as the root for Menu().
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    // Marked as destroying before the tree goes, so TMainMenu's notifications return early while
    // items are deleted.
    BeginDestroy();
    items_.reset();
}

void TPopupMenu::Popup(int x, int y) {
    // OnPopup runs first, so its handler can adjust the entries before they are shown.
    if (OnPopup) OnPopup(this);
    // The system names the chosen entry once the menu has closed, if it still exists.
    if (TMenuItem* chosen = Hooks().PopupMenu(Items(), {x, y})) chosen->Click();
}

void TMainMenu::Changed() {
    // Nothing is notified without an application, and forms that are being destroyed are skipped.
    if (IsDestroying() || !Application) return;
    for (TForm* f : Application->Forms())
        if (f->Menu() == this && !f->IsDestroying()) f->MenuChanged();
}

void TMainMenu::ItemChanged(TMenuItem* item) {
    if (IsDestroying() || !Application) return;
    for (TForm* f : Application->Forms())
        if (f->Menu() == this && !f->IsDestroying()) f->MenuItemChanged(item);
}

} // namespace ui
