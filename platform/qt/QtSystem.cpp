// The system services over Qt: peers, the message loop with its idle moments, input routing to
// the layer's mouse tracking and dialog keys, the screen, message boxes, timers, text and the
// embedded resources.
#include "platform/qt/QtSystem.h"

#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "platform/System.h"
#include "platform/qt/Accessibility.h"
#include "platform/qt/AppIcon.h"
#include "platform/qt/Overlay.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/Widgets.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

// The embedded resources live in a static library; naming their initialisers here keeps the
// linker from dropping them. Outside any namespace, as the initialisers are.
static void InitEmbeddedResources() {
    Q_INIT_RESOURCE(settings_resources);
    Q_INIT_RESOURCE(settings_icon);
}

namespace ui::qt {

namespace {

// Where the pointer is, as the input events of this pass of the event loop told it (or as the
// display server last answered in this pass). Asking the X server is a round trip; the tracking
// asks at every mouse event and idle moment, so an event's own position is used while it is
// fresh. Forgotten when the pointer leaves a window (it may be anywhere then) and whenever the
// loop waits, since the pointer moves outside the program's windows without telling it.
std::optional<QPoint> knownPointer;

void NotePointer(QEvent* e) {
    // A leave tells no position; an enter or a mouse event tells where the pointer is.
    auto* pointerEvent = e->type() == QEvent::Leave ? nullptr : dynamic_cast<QSinglePointEvent*>(e);
    if (pointerEvent)
        knownPointer = pointerEvent->globalPosition().toPoint();
    else
        knownPointer.reset();
}

class TimerHost : public QObject, public ITimerHost {
public:
    explicit TimerHost(std::function<void(unsigned)> tick) : tick_(std::move(tick)) {}
    ~TimerHost() override {
        for (auto& [id, qtId] : timers_)
            killTimer(qtId);
    }
    bool Start(unsigned id, unsigned milliseconds) override {
        Stop(id);
        int qtId = startTimer(static_cast<int>(milliseconds), Qt::PreciseTimer);
        if (qtId == 0) return false;
        timers_[id] = qtId;
        return true;
    }
    void Stop(unsigned id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        killTimer(it->second);
        timers_.erase(it);
    }

protected:
    void timerEvent(QTimerEvent* e) override {
        for (auto& [id, qtId] : timers_)
            if (qtId == e->timerId()) {
                unsigned which = id;
                tick_(which);
                return;
            }
    }

private:
    std::function<void(unsigned)> tick_;
    std::map<unsigned, int> timers_;
};

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    QMessageBox box;
    box.setPalette(SchemePalette());
    box.setWindowTitle(ToQ(caption));
    box.setText(ToQ(text));
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    using B = QMessageBox::StandardButton;
    // The buttons in the order the flags count them, for the default-button flags.
    std::vector<B> buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        buttons = {B::Ok, B::Cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {B::Abort, B::Retry, B::Ignore};
        break;
    case MB_YESNOCANCEL:
        buttons = {B::Yes, B::No, B::Cancel};
        break;
    case MB_YESNO:
        buttons = {B::Yes, B::No};
        break;
    case MB_RETRYCANCEL:
        buttons = {B::Retry, B::Cancel};
        break;
    default:
        buttons = {B::Ok};
        break;
    }
    QMessageBox::StandardButtons set;
    for (B b : buttons)
        set |= b;
    box.setStandardButtons(set);
    const size_t defaultIndex = (flags & 0xF00) / MB_DEFBUTTON2;
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    if (flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (flags & MB_SETFOREGROUND) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    switch (box.exec()) {
    case B::Ok:
        return IDOK;
    case B::Cancel:
        return IDCANCEL;
    case B::Abort:
        return IDABORT;
    case B::Retry:
        return IDRETRY;
    case B::Ignore:
        return IDIGNORE;
    case B::Yes:
        return IDYES;
    case B::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

// Routes input to the layer: every mouse move to its tracking (a tracking parent gets no move
// while the pointer is over a child widget, so this is application-wide), Enter and Esc to the
// form's default and cancel buttons. Also tells the layer when the desktop's colour scheme (the
// application's palette) changes, and when a form's window is exposed, before it is painted.
class InputFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Expose: {
            auto* window = qobject_cast<QWindow*>(obj);
            if (!window || !window->isExposed()) break;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* form = dynamic_cast<FormWindow*>(w);
                if (!form || w->windowHandle() != window || !form->Form()) continue;
                TForm* f = form->Form();
                Guarded(f, [f] { f->PeerWindowExposed(); });
                break;
            }
            break;
        }
        case QEvent::ApplicationPaletteChange:
            // Once the change is through, however many widgets it reaches.
            if (obj == qApp && !colorsPending_) {
                colorsPending_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        colorsPending_ = false;
                        if (Application)
                            Guarded(Application, [] { Application->SystemColorsChanged(); });
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            NotePointer(e);
            if (Application) Application->UserInput();
            break;
        case QEvent::MouseButtonRelease:
            NotePointer(e);
            break;
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
            NotePointer(e);
            if (Application) Guarded(Application, [] { Application->TrackMouse(); });
            break;
        case QEvent::ContextMenu: {
            // The right button, the menu key or Shift+F10: a control with a menu of its own (or
            // a parent's) shows it; otherwise the widget's own menu, if it has one, opens.
            if (!obj->isWidgetType()) break;
            auto* w = static_cast<QWidget*>(obj);
            TWinControl* c = ControlOfWidget(w);
            if (!c) break;
            auto* ce = static_cast<QContextMenuEvent*>(e);
            QPoint p = WidgetOf(c->Handle())->mapFromGlobal(ce->globalPos());
            bool shown = false;
            const bool keyboard = ce->reason() == QContextMenuEvent::Keyboard;
            Guarded(c, [&] { shown = c->PeerContextMenu({p.x(), p.y()}, keyboard); });
            if (shown) return true;
            break;
        }
        case QEvent::KeyPress: {
            if (Application) Application->UserInput();
            auto* ke = static_cast<QKeyEvent*>(e);
            int key = 0;
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = TForm::VK_RETURN;
            if (ke->key() == Qt::Key_Escape) key = TForm::VK_ESCAPE;
            if (!key || !obj->isWidgetType()) break;
            auto* w = static_cast<QWidget*>(obj);
            // Only the first delivery counts; unhandled keys travel on to the parents.
            if (QApplication::focusWidget() && w != QApplication::focusWidget()) break;
            auto* win = dynamic_cast<FormWindow*>(w->window());
            TForm* form = win ? win->Form() : nullptr;
            if (!form) break;
            bool used = false;
            Guarded(form, [&] { used = form->DialogKey(key); });
            if (used) return true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(obj, e);
    }

private:
    bool colorsPending_ = false;
};

class QtSystem : public ISystem {
public:
    QtSystem() {
        qApp->installEventFilter(&filter_);
        QObject::connect(qApp, &QApplication::focusChanged, &context_, [](QWidget*, QWidget* now) {
            if (!Application || !now) return;
            TWinControl* to = ControlOfWidget(now);
            if (to) Guarded(to, [to] { Application->FocusMoved(to); });
        });
        if (auto* d = QAbstractEventDispatcher::instance(qApp->thread()))
            idle_ = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &context_, [] {
                if (!Application) return;
                // The first frame is complete once the main window has painted and the
                // program's own start-up idle work has run: then the icon's larger sizes follow.
                const TForm* main = Application->MainForm();
                const bool frameComplete = main && main->FirstPaintDone() && !Application->OnIdle;
                Guarded(Application, [] { Application->DoIdle(); });
                if (frameComplete) CompleteAppIcon();
                knownPointer.reset();
            });
    }
    ~QtSystem() override {
        QObject::disconnect(idle_);
        if (qApp) qApp->removeEventFilter(&filter_);
    }

    std::unique_ptr<IControlPeer> CreatePeer(TWinControl* control, TPeerKind kind,
                                             IControlPeer* parentContainer) override {
        return CreateControlPeer(control, kind,
                                 parentContainer ? WidgetOf(parentContainer) : nullptr);
    }
    std::unique_ptr<IFormPeer> CreateFormPeer(TForm* form) override {
        return std::make_unique<FormWindow>(form);
    }
    TWinControl* FocusedControl() const override {
        QWidget* w = QApplication::focusWidget();
        return w ? ControlOfWidget(w) : nullptr;
    }

    void RunLoop() override { QApplication::exec(); }
    // exit, not quit: quit would first ask every window to close, and ours only hide.
    void ExitLoop(int code) override { QCoreApplication::exit(code); }
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    void Post(std::function<void()> fn) override {
        QMetaObject::invokeMethod(&context_, std::move(fn), Qt::QueuedConnection);
    }
    void WakeUp() override {
        QMetaObject::invokeMethod(
            &context_, [] {}, Qt::QueuedConnection);
    }

    TRect ScreenRect() const override {
        QScreen* sc = QGuiApplication::primaryScreen();
        if (!sc) return {0, 0, 800, 600};
        QRect r = sc->geometry();
        return Bounds(r.x(), r.y(), r.width(), r.height());
    }
    TRect WorkArea() const override {
        QScreen* sc = QGuiApplication::primaryScreen();
        if (!sc) return {0, 0, 800, 600};
        QRect r = sc->availableGeometry();
        return Bounds(r.x(), r.y(), r.width(), r.height());
    }
    std::vector<TRect> Monitors() const override {
        std::vector<TRect> out;
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary) out.push_back(RectOf(primary->geometry()));
        for (QScreen* sc : QGuiApplication::screens())
            if (sc != primary) out.push_back(RectOf(sc->geometry()));
        return out;
    }
    static TRect RectOf(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
    TPoint CursorPos() const override {
        if (!knownPointer) knownPointer = QCursor::pos();
        return {knownPointer->x(), knownPointer->y()};
    }
    int DisplayDepth() const override {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->depth() : 24;
    }
    int PixelsPerInch() const override {
        // With the toolkit's own high-resolution scaling on (its default) this stays 96 and the
        // toolkit scales every pixel; only a desktop that asks for larger text without it
        // reports more, and then the layer scales its windows.
        QScreen* s = QGuiApplication::primaryScreen();
        int ppi = s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
        return ppi >= 48 && ppi <= 960 ? ppi : 96;
    }
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
        return ShowMessageBox(text, caption, flags);
    }
    TMenuItem* PopupMenu(TMenuItem* root, TPoint p) override {
        QMenu menu;
        std::unordered_map<uint64_t, QPointer<QAction>> actions;
        AddMenuItems(&menu, root, false, actions, false);
        QAction* chosen = menu.exec(QPoint(p.X, p.Y));
        if (!chosen) return nullptr;
        for (const auto& [serial, act] : actions)
            if (act == chosen) return TMenuItem::FindBySerial(serial);
        return nullptr;
    }
    TPopupState OpenPopup(TPoint p) const override {
        TPopupState state;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            state.open = true;
            // A list's or menu's popup window hangs off the control or window that opened it.
            if (popup->frameGeometry().contains(p.X, p.Y)) state.owner = ControlOfWidget(popup);
            return state;
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            if (!dynamic_cast<FormWindow*>(modal)) state.open = true;
        return state;
    }

    std::unique_ptr<ITimerHost> CreateTimerHost(std::function<void(unsigned)> tick) override {
        return std::make_unique<TimerHost>(std::move(tick));
    }

    int TextWidth(const TFont& font, const std::string& text) const override {
        return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQ(text));
    }
    int TextHeight(const TFont& font) const override {
        return QFontMetrics(ToQFont(font)).height();
    }
    int WrappedTextHeight(const TFont& font, const std::string& text, int width) const override {
        QFontMetrics fm(ToQFont(font));
        return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, ToQ(text))
            .height();
    }
    std::unique_ptr<ITextPainter> CreateTextPainter(TSurface surface) override {
        return MakeTextPainter(surface);
    }

    void AccessibleChanged(TControl* control, bool valueChanged) override {
        AnnounceChange(control, valueChanged);
    }
    void ControlDestroyed(TControl* control) override { ForgetControl(control); }

    std::optional<std::string> Resource(const std::string& name) const override {
        // Read where it lies in the program: one copy, not a file's buffer and then ours.
        QResource r(ToQ(":/" + name));
        if (!r.isValid() || !r.data()) return std::nullopt; // missing, or a folder
        if (r.compressionAlgorithm() != QResource::NoCompression) {
            QByteArray data = r.uncompressedData();
            return std::string(data.constData(), static_cast<size_t>(data.size()));
        }
        return std::string(reinterpret_cast<const char*>(r.data()), static_cast<size_t>(r.size()));
    }

    uint32_t SystemColor(int index) const override {
        const SystemColorPlace place = PlaceOfSystemColor(index);
        const QColor c = QGuiApplication::palette().color(place.group, place.role);
        return RGB(c.red(), c.green(), c.blue());
    }

private:
    InputFilter filter_;
    QObject context_;
    QMetaObject::Connection idle_;
};

} // namespace

struct NativeSession::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {
        InitEmbeddedResources();
        QApplication::setApplicationName("Settings");
        InstallAppIcon();
        InstallAccessibility();
        InstallSystem(&system);
    }
    ~Impl() { InstallSystem(nullptr); }
    QApplication app;
    QtSystem system;
};

NativeSession::NativeSession(int& argc, char** argv) {
    // The glib dispatcher reports "about to block" on every pass; the plain one only when the
    // queue is really empty, which is what the idle event means.
    setenv("QT_NO_GLIB", "1", 1);
    // A windowed control that moves repaints itself where it lands (the layer invalidates it),
    // so the toolkit's own copy of its old pixels to the new place is work thrown away: on X an
    // upload of the old area, two server copies and a round trip. A user's own setting stays.
    setenv("QT_NO_FAST_MOVE", "1", 0);
    // On a Wayland desktop the program runs through its X server (Xwayland) where there is one:
    // as a Wayland client it could neither place its windows nor keep them on top, nor know
    // where the pointer is on the screen. The user's own choice of platform stays.
    TStartEnvironment env = ReadStartEnvironment(argc, argv);
    std::string platform = PlatformToRequest(env);
    if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    const char* program = argc > 0 && argv[0] ? argv[0] : "settings";
    if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
    std::string name = program;
    impl_ = std::make_unique<Impl>(argc, argv);
    std::string notice = WaylandNotice(env, QGuiApplication::platformName().toStdString());
    if (!notice.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), notice.c_str());
}

NativeSession::~NativeSession() = default;

void StartTestSession(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static NativeSession* session = new NativeSession(argc, argv);
    (void)session;
}

void ProcessPendingEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void SendKey(TForm* form, int key) {
    QWidget* target = QApplication::focusWidget();
    QWidget* window = form->HandleAllocated() ? WidgetOf(form->Handle()) : nullptr;
    if (!target || !window || target->window() != window) target = window;
    if (!target) return;
    Qt::Key k = key == TForm::VK_RETURN   ? Qt::Key_Return
                : key == TForm::VK_ESCAPE ? Qt::Key_Escape
                                          : static_cast<Qt::Key>(key);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void GrabClientArea(TForm* form, TBitmap& into) {
    QWidget* client =
        form->HandleAllocated() ? WidgetOf(form->Handle()->ChildContainer()) : nullptr;
    if (!client) {
        into.SetSize(0, 0);
        return;
    }
    const QImage image = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    into.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(into.ScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = from[x] & 0xFFFFFF; // blue, green, red; the fourth byte unused
    }
}

namespace {
std::optional<QPalette>& PaletteBefore() {
    static std::optional<QPalette> palette;
    return palette;
}
} // namespace

void SetDesktopPalette(const std::function<uint32_t(int index)>& colorOf) {
    if (!PaletteBefore()) PaletteBefore() = QGuiApplication::palette();
    QApplication::setPalette(PaletteOfSystemColors(colorOf));
}

void RestoreDesktopPalette() {
    if (!PaletteBefore()) return;
    QApplication::setPalette(*PaletteBefore());
    PaletteBefore().reset();
}

} // namespace ui::qt
