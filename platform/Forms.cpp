/*
 * Implements top-level windows, the application object that tracks them, and the screen queries
 * that both use. Each TForm keeps its outer bounds and derives its client area from fixed frame
 * metrics and the menu bar. It pushes geometry, title, menu and size limits to its window peer,
 * and takes back moves, resizes, state changes and activation reports from it. TApplication keeps
 * the main and active form, a stacking list and the control under the pointer, and delivers
 * activation, focus enter/exit and mouse enter/leave. detail::ControlGone and the destructors
 * clear every raw pointer to an object that goes away. Deferred work runs through QueueAsyncCall
 * and is dropped once its application is gone.
 */
#include "platform/Forms.h"

#include "platform/StdCtrls.h"
#include "platform/System.h"

#include <algorithm>

namespace ui {

// Set by the first TApplication constructed and cleared by that one's destructor; every path below
// checks it before use.
TApplication* Application = nullptr;
// A single static screen object, so Screen is never null while the program runs.
static TScreen screenInstance;
TScreen* Screen = &screenInstance;

namespace {
// Every live form in creation order: added by the TForm constructor, removed by its destructor,
// returned as a copy by TApplication::Forms.
std::vector<TForm*> allForms;
TControl* captureControl = nullptr;
// Counts default-placed shows across all forms, so each new window cascades one step further from
// the last.
int defaultPlacement = 0;
} // namespace

// Incremented by each TApplication constructor; a posted call remembers the value it was queued
// under.
uint64_t applicationGeneration = 0;

// Used as the boundary for native callbacks: std::exceptions keep their message, anything else
// becomes a generic Exception. Without an Application the exception is swallowed.
void Guarded(TObject* sender, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(sender, e);
    } catch (...) {
        if (Application) Application->HandleException(sender, Exception("Unknown error"));
    }
}

// Called when a control is destroyed: clears capture, the hovered control, its pointer following,
// the active, awaited and main form, and every form's LastFocused entry. It also drops c from the
// stacking list, so none of these keeps a dangling pointer.
void detail::ControlGone(TControl* c) {
    if (captureControl == c) captureControl = nullptr;
    if (Application) {
        if (Application->mouseControl_ == c) Application->mouseControl_ = nullptr;
        Application->ReleasePointer(c);
        if (Application->activeForm_ == c) Application->activeForm_ = nullptr;
        if (Application->awaitedActivation_ == c) Application->awaitedActivation_ = nullptr;
        if (Application->mainForm_ == c) Application->mainForm_ = nullptr;
        for (TForm* f : allForms)
            if (f->LastFocused == c) f->LastFocused = nullptr;
        // The cast compares addresses as TControl, so a form being destroyed is removed from the
        // stacking list.
        std::erase_if(Application->zorder_,
                      [c](TForm* f) { return static_cast<TControl*>(f) == c; });
    }
}

// The single control that holds mouse capture, shared by all forms; ControlGone resets it.
TControl* detail::MouseCapture() {
    return captureControl;
}
void detail::SetMouseCapture(TControl* c) {
    captureControl = c;
}

// ---------------------------------------------------------------- form

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    // Forms start hidden. SetVisible(true) is what creates the window and places it.
    visible_ = false;
    parentFont_ = false;
    allForms.push_back(this);
    // Default outer size 320x240; with bsSizeable this gives a 312x209 client area before any
    // menu.
    SetBoundsInternal(0, 0, 320, 240);
}

// Order matters: the form leaves the global lists and the application's records first, then
// children and their peers are deleted, and the window peer goes last.
TForm::~TForm() {
    BeginDestroy();
    std::erase(allForms, this);
    if (Application) {
        if (Application->activeForm_ == this) Application->activeForm_ = nullptr;
        if (Application->awaitedActivation_ == this) Application->awaitedActivation_ = nullptr;
        std::erase(Application->zorder_, this);
        if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
    }
    // Children and their peers go before the window that holds them.
    while (!controls_.empty())
        delete controls_.back();
    DestroyPeer();
}

// Fixed per-style frame: Left/Right are the side borders, Top the caption plus the top border,
// Bottom the bottom border. For example bsSizeable adds 8 to the width and 31 to the height.
TRect TForm::FrameMetrics(TFormBorderStyle style) {
    // left, caption + top border, right, bottom
    switch (style) {
    case TFormBorderStyle::bsNone:
        return {0, 0, 0, 0};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
        return {3, 26, 3, 3};
    case TFormBorderStyle::bsSizeable:
        return {4, 27, 4, 4};
    case TFormBorderStyle::bsToolWindow:
        return {3, 20, 3, 3};
    case TFormBorderStyle::bsSizeToolWin:
        return {4, 21, 4, 4};
    }
    // Reached only for a style value outside the enum; treated as no frame.
    return {};
}

// Prefers the real frame from the window manager once the window is visible and has one, since it
// may differ from FrameMetrics; otherwise uses the stored outer width.
int TForm::ShownWidth() const {
    if (IFormPeer* p = FormPeer(); p && p->IsVisible() && p->HasFrame())
        return p->FrameRect().Width();
    return width_;
}

int TForm::ShownHeight() const {
    if (IFormPeer* p = FormPeer(); p && p->IsVisible() && p->HasFrame())
        return p->FrameRect().Height();
    return height_;
}

TRect TForm::ShownRect() const {
    if (IFormPeer* p = FormPeer(); p && p->IsVisible() && p->HasFrame()) return p->FrameRect();
    return BoundsRect();
}

// Menu height scales with the form's resolution: at 144 pixels per inch MulDiv(20, 144, 96) gives
// 30.
int TForm::MenuHeight() const {
    return menu_ ? ScalePixels(MenuBarHeight) : 0;
}

// Scales from the form's design resolution to the screen's, e.g. ScaleBy(144, 96) for a 96-dpi
// form on a 144-dpi screen. A non-positive or equal resolution does nothing.
void TForm::ScaleToScreen() {
    int ppi = Screen ? Screen->PixelsPerInch() : 96;
    if (ppi <= 0 || PixelsPerInch <= 0 || ppi == PixelsPerInch) return;
    ScaleBy(ppi, PixelsPerInch);
}

void TForm::ChangeScale(int m, int d) {
    // A ratio of 1 or a zero divisor would make MulDiv pointless or undefined, so both are
    // skipped.
    if (m == d || d == 0) return;
    TextHeight = MulDiv(TextHeight, m, d);
    TWinControl::ChangeScale(m, d);
    // After children are rescaled, the window system's size limits are recomputed from the new
    // client size.
    ApplySizeLimits();
}

void TForm::ScaleBounds(int m, int d) {
    // Client size is read before PixelsPerInch changes, because MenuHeight (inside ClientHeight)
    // depends on it.
    const int cw = ClientWidth(), ch = ClientHeight();
    PixelsPerInch = MulDiv(PixelsPerInch, m, d);
    TRect fm = FrameMetrics(borderStyle_);
    // Only the client area scales; frame and menu are re-added at the new resolution. Example:
    // client 300x200 at 144/96 with bsSizeable becomes outer 458 x 331 plus a 30-pixel menu.
    SetBoundsInternal(left_, top_, MulDiv(cw, m, d) + fm.Left + fm.Right,
                      MulDiv(ch, m, d) + fm.Top + fm.Bottom + MenuHeight());
    // The peer is given the rescaled menu height so its menu bar matches the new layout.
    if (IFormPeer* p = FormPeer()) p->SetMenu(menu_, MenuHeight());
}

TRect TForm::ClientRect() const {
    TRect fm = FrameMetrics(borderStyle_);
    // Clamped at zero, so a form smaller than its frame reports an empty client area rather than a
    // negative one.
    return {0, 0, std::max(0, width_ - fm.Left - fm.Right),
            std::max(0, height_ - fm.Top - fm.Bottom - MenuHeight())};
}

// Setting a client width stores the matching outer width: 400 with bsSizeable becomes Width 408.
void TForm::SetClientWidth(int v) {
    TRect fm = FrameMetrics(borderStyle_);
    SetWidth(v + fm.Left + fm.Right);
}

void TForm::SetClientHeight(int v) {
    TRect fm = FrameMetrics(borderStyle_);
    SetHeight(v + fm.Top + fm.Bottom + MenuHeight());
}

TPoint TForm::ClientOrigin() const {
    // A visible peer knows the real client position on screen; otherwise it is computed from the
    // stored bounds, the frame and the menu bar.
    if (IFormPeer* p = FormPeer(); p && p->IsVisible()) return p->ClientOrigin();
    TRect fm = FrameMetrics(borderStyle_);
    return {left_ + fm.Left, top_ + fm.Top + MenuHeight()};
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    // The client area keeps its size; the frame changes around it.
    int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = s;
    TRect fm = FrameMetrics(s);
    SetBoundsInternal(left_, top_, cw + fm.Left + fm.Right, ch + fm.Top + fm.Bottom + MenuHeight());
    // The new style reaches the peer only after the bounds are recomputed.
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle s) {
    if (s == formStyle_) return;
    formStyle_ = s;
    ApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState s) {
    if (s == windowState_) return;
    windowState_ = s;
    // Without a shown peer only the field changes; DoShow applies the stored state when the window
    // appears.
    if (peer_ && visible_) {
        if (s == TWindowState::wsNormal) FitWorkArea();
        FormPeer()->ShowState(s == TWindowState::wsMaximized   ? TPeerWindowState::Maximized
                              : s == TWindowState::wsMinimized ? TPeerWindowState::Minimized
                                                               : TPeerWindowState::Normal);
    }
}

void TForm::SetConstraints(const TSizeConstraints& c) {
    // Sizeable forms take their minimum from these constraints, so the peer's limits are
    // refreshed.
    TControl::SetConstraints(c);
    ApplySizeLimits();
}

void TForm::SetMenu(TMainMenu* m) {
    if (m == menu_) return;
    menu_ = m;
    // Registers for removal notice, so Notification clears menu_ if the menu is freed first.
    if (m) FreeNotification(m);
    if (IFormPeer* p = FormPeer()) p->SetMenu(menu_, MenuHeight());
    // The client height changes when a menu bar appears or disappears.
    CheckClientResize();
}

void TForm::MenuChanged() {
    if (IFormPeer* p = FormPeer()) p->MenuChanged();
}

void TForm::MenuItemChanged(TMenuItem* item) {
    if (IFormPeer* p = FormPeer()) p->MenuItemChanged(item);
}

// Clears the menu and active control when either is freed. The peer is not touched while the form
// itself is being destroyed.
void TForm::Notification(TComponent* c, bool removing) {
    TWinControl::Notification(c, removing);
    if (!removing) return;
    if (c == menu_) {
        menu_ = nullptr;
        if (IFormPeer* p = FormPeer(); p && !IsDestroying()) p->SetMenu(nullptr, 0);
    }
    if (c == activeControl_) activeControl_ = nullptr;
}

std::unique_ptr<IControlPeer> TForm::CreatePeer(IControlPeer*) {
    return System().CreateFormPeer(this);
}

// The peer gets the border style and a stay-on-top flag together; called after any change to
// either.
void TForm::ApplyWindowFlags() {
    if (IFormPeer* p = FormPeer())
        p->SetLook({borderStyle_, formStyle_ == TFormStyle::fsStayOnTop});
}

// Fixed-border forms lock the peer to the current client size plus menu. Sizeable forms pass only
// a minimum: the outer constraint less the frame, e.g. MinWidth 200 with bsSizeable gives 192.
// MinHeight has the frame height subtracted but not the menu.
void TForm::ApplySizeLimits() {
    IFormPeer* p = FormPeer();
    if (!p) return;
    bool sizeable = borderStyle_ == TFormBorderStyle::bsSizeable ||
                    borderStyle_ == TFormBorderStyle::bsSizeToolWin;
    TRect fm = FrameMetrics(borderStyle_);
    int frameW = fm.Left + fm.Right, frameH = fm.Top + fm.Bottom;
    if (!sizeable) {
        p->SetSizeLimits(true, ClientWidth(), ClientHeight() + MenuHeight());
    } else {
        int minW = Constraints.MinWidth > 0 ? std::max(0, Constraints.MinWidth - frameW) : 0;
        int minH = Constraints.MinHeight > 0 ? std::max(0, Constraints.MinHeight - frameH) : 0;
        p->SetSizeLimits(false, minW, minH);
    }
}

// Runs once the peer exists and brings it up to date with everything set before: title, look,
// menu, limits, then geometry.
void TForm::InitPeer() {
    IFormPeer* p = FormPeer();
    p->SetTitle(caption_);
    ApplyWindowFlags();
    p->SetMenu(menu_, MenuHeight());
    ApplySizeLimits();
    SyncPeerGeometry();
}

void TForm::BoundsChanged() {
    // While a peer-reported change is applied, it is not pushed back to the peer.
    if (!syncingFromPeer_) SyncPeerGeometry();
    CheckClientResize();
}

void TForm::SyncPeerGeometry() {
    IFormPeer* p = FormPeer();
    if (!p) return;
    // While the system has the window maximised or minimised, the stored bounds are not forced
    // onto it.
    if (windowState_ != TWindowState::wsNormal && p->IsVisible()) return;
    // The peer is placed by client size; the menu height is added because the peer's menu bar sits
    // inside it.
    p->Place(left_, top_, ClientWidth(), ClientHeight() + MenuHeight());
}

void TForm::CaptionChanged() {
    if (IFormPeer* p = FormPeer()) p->SetTitle(caption_);
}

// Updates the stored position directly without BoundsChanged, so no Place call echoes back to the
// peer.
void TForm::PeerMoved(int left, int top) {
    if (left == left_ && top == top_) return;
    syncingFromPeer_ = true;
    left_ = left;
    top_ = top;
    syncingFromPeer_ = false;
}

void TForm::PeerFrameResized(int clientWidth, int clientHeight) {
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) return;
    syncingFromPeer_ = true;
    // The outer size follows the client size change reported by the peer. Example: bsSizeable
    // client 312 reported as 400 makes width_ 408.
    width_ += clientWidth - ClientWidth();
    height_ += clientHeight - ClientHeight();
    CheckClientResize();
    syncingFromPeer_ = false;
}

// Records a state change made by the user; only wsNormal triggers a refit for client-aligned
// forms.
void TForm::PeerStateChanged(TWindowState state) {
    if (state == windowState_) return;
    windowState_ = state;
    // Restored by the user: a client-aligned window fits the work area again.
    if (state == TWindowState::wsNormal) FitWorkArea();
}

// Only alClient forms are affected: they take the whole work area.
void TForm::FitWorkArea() {
    if (align_ != TAlign::alClient) return;
    TRect work = Screen->WorkArea();
    SetBounds(work.Left, work.Top, work.Width(), work.Height());
}

void TForm::PeerCloseRequested() {
    Close();
}

void TForm::PeerActivated(bool active) {
    if (Application) Application->NativeActivation(this, active);
}

// Hidden forms ignore the request. Otherwise the form is raised and activated, and keyboard focus
// goes to its active control when that can take it.
void TForm::SetFocus() {
    if (!visible_) return;
    if (Application) Application->BringFormToFront(this);
    if (activeControl_ && activeControl_->HandleAllocated() && activeControl_->CanFocus())
        activeControl_->Handle()->SetFocus();
}

// The OnFirstFrame handler is copied and posted, so it runs after this paint pass even if it
// unhooks itself. A posted call is queued on each paint of the main form while the handler is set.
void TForm::NotePainted() {
    firstPaint_ = true;
    if (Application && Application->MainForm() == this && Application->OnFirstFrame) {
        // Raised once the frame is on its way to the screen, after this paint pass.
        TNotifyEvent handler = Application->OnFirstFrame;
        Application->QueueAsyncCall([handler] { handler(Application); });
    }
}

void TForm::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    // Switching auto-size off keeps the current size.
    if (v) AdjustSize();
}

void TForm::Loaded() {
    TWinControl::Loaded();
    // AdjustSize is skipped while loading, so a loaded page gets its auto-size here.
    if (autoSize_) AdjustSize();
}

// Example: visible children at (10,20)-(110,70) and (50,30)-(200,90) give the box
// (10,20)-(200,90). All children shift by (-10,-20) and the client area becomes 190x70. Without
// visible children nothing changes.
void TForm::AdjustSize() {
    if (!autoSize_ || IsLoading()) return;
    // Fit the client area to the visible children and move them so that their bounding box
    // starts at the client area's top-left corner.
    bool any = false;
    TRect box;
    for (TControl* c : controls_) {
        if (!c->Visible()) continue;
        TRect b = c->BoundsRect();
        if (!any) {
            box = b;
            any = true;
        } else {
            box = {std::min(box.Left, b.Left), std::min(box.Top, b.Top),
                   std::max(box.Right, b.Right), std::max(box.Bottom, b.Bottom)};
        }
    }
    if (!any) return;
    // Alignment is held off so the intermediate moves and resizes don't re-lay out the children.
    DisableAlign();
    if (box.Left != 0 || box.Top != 0)
        for (TControl* c : controls_)
            c->SetBoundsInternal(c->Left() - box.Left, c->Top() - box.Top, c->Width(), c->Height());
    // The children are where they belong now: the form's new size must not move them again by
    // their anchors. Their rules are taken anew from this layout below.
    for (TControl* c : controls_)
        c->anchorRulesValid_ = false;
    TRect fm = FrameMetrics(borderStyle_);
    SetBoundsInternal(left_, top_, box.Width() + fm.Left + fm.Right,
                      box.Height() + fm.Top + fm.Bottom + MenuHeight());
    // Anchor rules are rebuilt from the new layout, after the form has its final size.
    for (TControl* c : controls_)
        c->UpdateAnchorRules();
    EnableAlign();
}

// Runs once per form, at its first show. The screen-centre cases use the full screen size, the
// others the work area.
void TForm::PlaceForShow() {
    TRect work = Screen->WorkArea();
    int sw = Screen->Width(), sh = Screen->Height();
    switch (position_) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        SetBounds((sw - width_) / 2, (sh - height_) / 2, width_, height_);
        break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
        // poOwnerFormCenter uses the owner only if it is a form; both cases fall back to the main
        // form.
        TForm* over =
            position_ == TPosition::poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : nullptr;
        if (!over && Application) over = Application->MainForm();
        if (over && over != this) {
            int l = over->Left() + (over->Width() - width_) / 2;
            int t = over->Top() + (over->Height() - height_) / 2;
            // Stay on the screen.
            l = std::clamp(l, work.Left, std::max(work.Left, work.Right - width_));
            t = std::clamp(t, work.Top, std::max(work.Top, work.Bottom - height_));
            SetBounds(l, t, width_, height_);
        } else {
            SetBounds((sw - width_) / 2, (sh - height_) / 2, width_, height_);
        }
        break;
    }
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly: {
        // The system's default placement cascades new windows from the top-left corner.
        int step = 24 * (defaultPlacement++ % 8);
        SetBounds(work.Left + 40 + step, work.Top + 40 + step, width_, height_);
        break;
    }
    // poDesigned and any other position keep the stored bounds.
    default:
        break;
    }
}

void TForm::SetVisible(bool v) {
    if (v == visible_) {
        // Only a form whose peer exists is raised; a visible form without a peer is left as it is.
        if (v && peer_) {
            // Showing a visible window again brings it to the front.
            if (Application) Application->BringFormToFront(this);
        }
        return;
    }
    visible_ = v;
    if (v)
        DoShow();
    else
        DoHide();
}

void TForm::DoShow() {
    // Ensures the window peer exists, so placement and ShowState below have something to act on.
    Handle();
    if (!placed_) {
        placed_ = true;
        PlaceForShow();
    }
    // Runs after placement, so a client-aligned form ends up filling the work area whatever its
    // position setting.
    if (windowState_ == TWindowState::wsNormal) FitWorkArea();
    FormPeer()->ShowState(windowState_ == TWindowState::wsMaximized   ? TPeerWindowState::Maximized
                          : windowState_ == TWindowState::wsMinimized ? TPeerWindowState::Minimized
                                                                      : TPeerWindowState::Normal);
    if (Application) Application->BringFormToFront(this);
    // Focus goes to the active control, or else the first control in tab order that can take it.
    TWinControl* target = activeControl_;
    if (!target) {
        // Depth-first over the tab order: the first visible, enabled control with TabStop wins.
        // Containers without TabStop are searched inside.
        std::function<TWinControl*(TWinControl*)> first = [&](TWinControl* p) -> TWinControl* {
            for (TWinControl* c : p->TabList()) {
                if (!c->Visible() || !c->Enabled()) continue;
                if (c->TabStop) return c;
                if (TWinControl* inner = first(c)) return inner;
            }
            return nullptr;
        };
        target = first(this);
    }
    // An active control that cannot take focus is kept as it is and gets no focus.
    if (target && target->CanFocus()) {
        activeControl_ = target;
        if (target->HandleAllocated()) target->Handle()->SetFocus();
    }
    if (OnShow) OnShow(this);
}

void TForm::DoHide() {
    // Hiding removes the form from the stacking list, so ZOrder no longer lists it.
    if (peer_) peer_->SetVisible(false);
    if (Application) {
        std::erase(Application->zorder_, this);
        if (Application->awaitedActivation_ == this) Application->awaitedActivation_ = nullptr;
        // As the window system does, activation passes to the topmost window left.
        if (Application->activeForm_ == this) {
            auto order = Application->ZOrder();
            // ZOrder's last entry is the topmost visible form, stay-on-top forms included.
            TForm* next = order.empty() ? nullptr : order.back();
            if (next)
                Application->BringFormToFront(next);
            else
                Application->ActivateForm(nullptr);
        }
    }
    if (OnHide) OnHide(this);
}

// The default action is hide. Closing the main form ends the application for any action but
// caNone; caFree and other values release the form.
void TForm::Close() {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == TCloseAction::caHide) {
        Hide();
    } else if (action == TCloseAction::caMinimize) {
        SetWindowState(TWindowState::wsMinimized);
    } else {
        Release();
    }
}

// The form is only hidden now. Deletion is posted, and the weak pointer on alive_ stops the posted
// call from deleting a form that was destroyed in between.
void TForm::Release() {
    // Freed once the current message is done, so that the handler that asked can return.
    Hide();
    if (!Application) return;
    std::weak_ptr<int> alive = alive_;
    TForm* self = this;
    Application->QueueAsyncCall([alive, self] {
        // alive_ is destroyed with the form, so an expired pointer means it is already gone.
        if (!alive.expired()) delete self;
    });
}

bool TForm::Active() const {
    return Application && Application->ActiveForm() == this;
}

void TForm::SetActiveControl(TWinControl* c) {
    if (c == activeControl_) return;
    activeControl_ = c;
    // Ensures Notification clears activeControl_ if that control is freed.
    if (c) FreeNotification(c);
}

bool TForm::DialogKey(int key) {
    // Depth-first through all children: returns the first visible, enabled button whose Cancel
    // (Escape) or Default (Return) flag is set.
    std::function<TButton*(TWinControl*, bool)> find = [&](TWinControl* p,
                                                           bool cancel) -> TButton* {
        for (int i = 0; i < p->ControlCount(); ++i) {
            TControl* c = p->Controls(i);
            if (!c->Visible() || !c->Enabled()) continue;
            if (auto* b = dynamic_cast<TButton*>(c); b && (cancel ? b->Cancel : b->Default))
                return b;
            if (auto* w = dynamic_cast<TWinControl*>(c))
                if (TButton* inner = find(w, cancel)) return inner;
        }
        return nullptr;
    };
    if (key == VK_ESCAPE) {
        if (TButton* b = find(this, true)) {
            b->Click();
            return true;
        }
        return false;
    }
    if (key == VK_RETURN) {
        // A focused button on this form is clicked by Return itself, before the default button. A
        // control that wants Return keeps the key.
        TWinControl* focused = System().FocusedControl();
        if (focused && focused->ParentForm() == this) {
            if (focused->WantsReturn()) return false;
            if (auto* b = dynamic_cast<TButton*>(focused)) {
                b->Click();
                return true;
            }
        }
        if (TButton* b = find(this, false)) {
            b->Click();
            return true;
        }
    }
    return false;
}

void TForm::WndProc(TMessage& m) {
    if (m.Msg == WM_ACTIVATE) {
        // The default processing: an activated form gives the focus back to its control.
        if ((m.WParam & 0xFFFF) != WA_INACTIVE && activeControl_ &&
            activeControl_->HandleAllocated() && activeControl_->CanFocus())
            activeControl_->Handle()->SetFocus();
        // WM_ACTIVATE stops here and is not passed on to TWinControl::WndProc.
        return;
    }
    TWinControl::WndProc(m);
}

const TNotifyEvent* TForm::FindHandler(const std::string& name) const {
    // Names compare case-insensitively; the first match wins, so a later duplicate registration is
    // never found.
    for (const auto& [n, h] : handlers_)
        if (SameText(n, name)) return &h;
    return nullptr;
}

void TForm::RegisterHandler(const std::string& name, TNotifyEvent handler) {
    handlers_.emplace_back(name, std::move(handler));
}

// The caller must any_cast to the same event type it registered with RegisterTypedHandler.
const std::any* TForm::FindTypedHandler(const std::string& name) const {
    for (const auto& [n, h] : typedHandlers_)
        if (SameText(n, name)) return &h;
    return nullptr;
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

// ---------------------------------------------------------------- application

TApplication::TApplication() : TComponent(nullptr), generation_(++applicationGeneration) {
    // Only the first application becomes the global; later ones still get their own generation.
    if (!Application) Application = this;
}

TApplication::~TApplication() {
    BeginDestroy();
    // Forms go first, newest first, while the application is still whole.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    if (Application == this) Application = nullptr;
}

void TApplication::Notification(TComponent* c, bool removing) {
    if (!removing) return;
    // Drops owned forms that are freed from the main, active and stacking records.
    if (c == mainForm_) mainForm_ = nullptr;
    if (c == activeForm_) activeForm_ = nullptr;
    std::erase_if(zorder_, [c](TForm* f) { return static_cast<TComponent*>(f) == c; });
}

void TApplication::Run() {
    // Nothing runs without a main form, or if termination was already requested.
    if (!mainForm_ || terminated_) return;
    mainForm_->Show();
    // Show may run handlers that call Terminate, in which case the loop is not entered.
    if (terminated_) return;
    System().RunLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    // The loop is only told to exit when a system layer is installed; the flag is set in any case.
    if (SystemInstalled()) System().ExitLoop(0);
}

void TApplication::ProcessMessages() {
    System().ProcessMessages();
}

void TApplication::QueueAsyncCall(std::function<void()> fn) {
    uint64_t generation = generation_;
    // The generation captured here drops the call if the application was replaced or destroyed
    // before it runs; errors go to the error box through Guarded.
    System().Post([generation, fn = std::move(fn)] {
        if (Application && Application->generation_ == generation) Guarded(Application, fn);
    });
}

void TApplication::DoIdle() {
    // Idle processing starts only after the main form's first paint and never nests.
    if (inIdle_ || !mainForm_ || !mainForm_->FirstPaintDone()) return;
    inIdle_ = true;
    // Clears inIdle_ on every exit path, including the early return and exceptions from the
    // handler.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inIdle_};
    TrackMouse();
    if (!OnIdle) return;
    bool done = true;
    TIdleEvent handler = OnIdle; // the handler may unhook itself
    handler(this, done);
    // A handler that sets done to false asks for another idle pass, so the loop is woken instead
    // of waiting for a message.
    if (!done) System().WakeUp();
}

void TApplication::HandleException(TObject*, const std::exception& e) {
    std::string msg = e.what();
    // A full stop is added when the last byte sorts above '.', e.g. "Disk full" becomes "Disk
    // full.", while text ending in '.', '!' or a space is left as it is.
    if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
    MessageBox(msg, Title, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return Hooks().MessageBox(text, caption, flags);
}

void TApplication::SystemColorsChanged() {
    // Iterates a copy of the form list, so forms created or destroyed by a handler don't disturb
    // the loop.
    for (TForm* f : Forms())
        if (!f->IsDestroying()) f->SystemColorsChanged();
}

std::vector<TForm*> TApplication::Forms() const {
    return allForms;
}

// Returns only visible forms: normal ones first, then stay-on-top ones, each group in stacking
// order. The last entry is the topmost.
std::vector<TForm*> TApplication::ZOrder() const {
    std::vector<TForm*> out;
    for (TForm* f : zorder_)
        if (f->Visible() && f->FormStyle() != TFormStyle::fsStayOnTop) out.push_back(f);
    for (TForm* f : zorder_)
        if (f->Visible() && f->FormStyle() == TFormStyle::fsStayOnTop) out.push_back(f);
    return out;
}

void TApplication::BringFormToFront(TForm* f) {
    // The form moves to the top of the stacking list even when hidden, so it is in front once it
    // is shown.
    std::erase(zorder_, f);
    zorder_.push_back(f);
    if (!f->Visible()) return;
    ActivateForm(f);
    if (f->HandleAllocated()) {
        // Set before asking the peer, so that NativeActivation ignores stale reports until the
        // system confirms this form.
        awaitedActivation_ = f;
        f->FormPeer()->Activate();
    }
}

// Activation is recorded and stacking updated before any message or handler runs, so handlers see
// the new state.
void TApplication::ActivateForm(TForm* f) {
    if (f == activeForm_) return;
    TForm* old = activeForm_;
    activeForm_ = f;
    if (f) {
        std::erase(zorder_, f);
        zorder_.push_back(f);
    }
    if (old) {
        // The form losing activation gets the new one as LPARAM, and the gaining form the old one.
        old->Perform(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(f));
        if (old->OnDeactivate) old->OnDeactivate(old);
    }
    // A handler may have moved activation on already.
    if (f && activeForm_ == f) {
        f->Perform(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
        if (f->OnActivate) f->OnActivate(f);
    }
}

// While an activation this layer asked for is pending, every report is dropped. The matching
// activate report ends the wait.
void TApplication::NativeActivation(TForm* f, bool active) {
    if (awaitedActivation_) {
        // Reports from before our own request are stale; the awaited one confirms it.
        if (active && f == awaitedActivation_) awaitedActivation_ = nullptr;
        return;
    }
    if (active) {
        // Hidden forms are not activated by system reports.
        if (f->Visible()) ActivateForm(f);
    } else if (f == activeForm_) {
        // Activation went to a window that is not one of our forms.
        ActivateForm(nullptr);
    }
}

namespace {
// Whether `c` is `root` or lies in its tree; `c` itself is never read, so it may be gone.
bool InTree(const TWinControl* root, const TControl* c) {
    if (root == c) return true;
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* child = root->Controls(i);
        if (child == c) return true;
        if (auto* w = dynamic_cast<TWinControl*>(child); w && InTree(w, c)) return true;
    }
    return false;
}
} // namespace

// Example: focus moves from Edit1 in Panel1 to Edit2 in Panel2. Edit1 and then Panel1 get OnExit;
// Panel2 and then Edit2 get OnEnter. Containers on both chains raise nothing.
void TApplication::FocusMoved(TWinControl* to) {
    TForm* form = to ? to->ParentForm() : nullptr;
    // Focus returning to the control that had it last raises nothing.
    if (!form || form->LastFocused == to) return;
    TWinControl* from = form->LastFocused;
    form->LastFocused = to;
    auto chain = [form](TWinControl* c) {
        std::vector<TWinControl*> v;
        // The chain runs from the control up to, but not including, the form.
        for (; c && c != form; c = c->Parent())
            v.push_back(c);
        return v;
    };
    const std::vector<TWinControl*> left = chain(from), entered = chain(to);
    auto in = [](const std::vector<TWinControl*>& v, TWinControl* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // A handler may destroy controls: each is looked for in the form before it is told.
    for (TWinControl* c : left)
        if (!in(entered, c) && InTree(form, c) && c->OnExit) c->OnExit(c);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
        if (!in(left, *it) && InTree(form, *it) && (*it)->OnEnter) (*it)->OnEnter(*it);
}

// Searches from the topmost visible form down and descends into children, shifting the point into
// each child's coordinates.
TControl* TApplication::FindControlAtScreen(TPoint p) const {
    auto order = ZOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TForm* f = *it;
        // Forms whose peer doesn't exist or isn't shown on screen are skipped.
        if (!f->HandleAllocated() || !f->Handle()->IsVisible()) continue;
        TPoint local = f->ScreenToClient(p);
        TRect client = f->ClientRect();
        if (!client.Contains(local)) {
            // Over the frame, caption or menu bar: the pointer is over the form itself, so
            // that leaving the window that way is leaving the form.
            if (f->FormPeer()->FrameRect().Contains(p)) return f;
            continue;
        }
        TControl* c = f;
        for (;;) {
            auto* w = dynamic_cast<TWinControl*>(c);
            // A control that isn't windowed has no children, so it is the hit.
            if (!w) return c;
            TControl* child = w->ControlAtPos(local);
            if (!child) return c;
            local.X -= child->Left();
            local.Y -= child->Top();
            c = child;
        }
    }
    return nullptr;
}

TControl* TApplication::TrackingTarget(TPoint p) const {
    // A drop-down list, menu or message box keeps the pointer to itself: inside it the pointer
    // is over the control that opened it; elsewhere nothing changes until it closes.
    TPopupState popup = System().OpenPopup(p);
    // While a popup holds the pointer, its opener is the target, or the current control stays when
    // there is no opener.
    if (popup.open) return popup.owner ? popup.owner : mouseControl_;
    return FindControlAtScreen(p);
}

void TApplication::TrackMouse() {
    if (tracking_) {
        // Asked again from inside a leave or enter handler: the outer call looks once more
        // when that handler returns.
        retrack_ = true;
        return;
    }
    // Clears tracking_ on every exit path, including exceptions from followers or enter/leave
    // handlers.
    tracking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{tracking_};
    if (!followers_.empty()) {
        const TPoint p = Screen->CursorPos();
        // Followers are told nothing while a popup is open.
        if (!System().OpenPopup(p).open) {
            // A follower may let go, or make others let go, while it is told.
            auto followers = followers_;
            for (auto& follower : followers) {
                auto still = [&](const auto& f) { return f.first == follower.first; };
                if (std::find_if(followers_.begin(), followers_.end(), still) != followers_.end())
                    follower.second(p, FindControlAtScreen(p));
            }
        }
    }
    // Each pass settles one change; handlers that keep moving things get a few more passes.
    for (int pass = 0; pass < 8; ++pass) {
        retrack_ = false;
        TControl* target = TrackingTarget(Screen->CursorPos());
        if (target != mouseControl_) {
            TControl* old = mouseControl_;
            mouseControl_ = target;
            // The old control hears of leaving before the new one is entered.
            if (old) old->Perform(CM_MOUSELEAVE);
            // The leave handler may have hidden, moved or destroyed the new control: it is
            // entered only if it is still the one under the cursor.
            if (target && mouseControl_ == target &&
                TrackingTarget(Screen->CursorPos()) == target) {
                target->Perform(CM_MOUSEENTER);
            } else if (mouseControl_ == target) {
                mouseControl_ = nullptr;
                retrack_ = true;
            }
        }
        if (!retrack_) break;
    }
}

void TApplication::FollowPointer(TControl* c, TPointerMoved moved) {
    // A control registered twice keeps only its newest callback.
    ReleasePointer(c);
    followers_.emplace_back(c, std::move(moved));
}

void TApplication::ReleasePointer(TControl* c) {
    std::erase_if(followers_, [c](const auto& f) { return f.first == c; });
}

std::vector<TControl*> TApplication::PointerFollowers() const {
    std::vector<TControl*> out;
    for (const auto& f : followers_)
        out.push_back(f.first);
    return out;
}

// ---------------------------------------------------------------- screen

int TScreen::Width() const {
    // Screen queries ask the platform hooks each time, so the values follow display changes.
    return Hooks().ScreenRect().Width();
}

int TScreen::Height() const {
    return Hooks().ScreenRect().Height();
}

TRect TScreen::WorkArea() const {
    return Hooks().WorkArea();
}

// Picks the monitor holding the rectangle's centre, else the one with the largest overlap area.
// Falls back to the first monitor, or to the screen rectangle when the list is empty.
TRect TScreen::MonitorOf(const TRect& r) const {
    std::vector<TRect> screens = Hooks().Monitors();
    if (screens.empty()) return Hooks().ScreenRect();
    const TPoint centre{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    for (const TRect& s : screens)
        if (s.Contains(centre)) return s;
    const TRect* best = &screens.front();
    long long bestArea = 0;
    for (const TRect& s : screens) {
        // Computed as long long so large coordinates don't overflow the area product.
        long long w = std::min(r.Right, s.Right) - std::max(r.Left, s.Left);
        long long h = std::min(r.Bottom, s.Bottom) - std::max(r.Top, s.Top);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = &s;
        }
    }
    return *best;
}

TPoint TScreen::CursorPos() const {
    return Hooks().CursorPos();
}

int TScreen::PixelsPerInch() const {
    return Hooks().PixelsPerInch();
}

} // namespace ui
