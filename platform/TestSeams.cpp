#include "platform/TestSeams.h"

#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "platform/System.h"
#include "platform/Timers.h"
#include "platform/qt/QtSystem.h"

#include <array>

namespace ui::testing {

namespace {
std::vector<MessageBoxRecord>& Boxes() {
    static std::vector<MessageBoxRecord> boxes;
    return boxes;
}
std::vector<PopupMenuRecord>& Menus() {
    static std::vector<PopupMenuRecord> menus;
    return menus;
}
std::vector<TimerStartRecord>& Starts() {
    static std::vector<TimerStartRecord> starts;
    return starts;
}

// The answer a person would most likely give: the first button of the box.
int FirstButton(unsigned flags) {
    unsigned type = flags & 0xF;
    return type == MB_YESNO || type == MB_YESNOCANCEL ? IDYES
           : type == MB_RETRYCANCEL                   ? IDRETRY
           : type == MB_ABORTRETRYIGNORE              ? IDABORT
                                                      : IDOK;
}
} // namespace

void StartTestProcess(int& argc, char** argv) {
    qt::StartTestSession(argc, argv);
}

void InitTestApplication() {
    if (!Application) new TApplication();
    AnswerMessageBoxes();
    AnswerPopupMenus();
    RefuseTimers(false);
}

void DoneTestApplication() {
    delete Application;
    ResetHooks();
    qt::RestoreDesktopPalette();
    Boxes().clear();
    Menus().clear();
    Starts().clear();
}

void SetCursorPos(int x, int y) {
    Hooks().CursorPos = [x, y] { return TPoint{x, y}; };
}
void ClearCursorPos() {
    Hooks().CursorPos = [] { return System().CursorPos(); };
}
void SetScreenSize(int width, int height) {
    SetScreens({TRect{0, 0, width, height}});
}
void ClearScreenSize() {
    Hooks().ScreenRect = [] { return System().ScreenRect(); };
    Hooks().WorkArea = [] { return System().WorkArea(); };
    Hooks().Monitors = [] { return System().Monitors(); };
}
void SetScreens(std::vector<TRect> screens, TRect workArea) {
    const TRect primary = screens.empty() ? TRect{} : screens.front();
    if (workArea.Width() <= 0 || workArea.Height() <= 0) workArea = primary;
    Hooks().ScreenRect = [primary] { return primary; };
    Hooks().WorkArea = [workArea] { return workArea; };
    Hooks().Monitors = [screens = std::move(screens)] { return screens; };
}

void SetPixelsPerInch(int ppi) {
    Hooks().PixelsPerInch = [ppi] { return ppi; };
}
void ClearPixelsPerInch() {
    Hooks().PixelsPerInch = [] { return System().PixelsPerInch(); };
}

void AnswerMessageBoxes(MessageBoxResponder responder) {
    Hooks().MessageBox = [responder = std::move(responder)](
                             const std::string& text, const std::string& caption, unsigned flags) {
        MessageBoxRecord rec{text, caption, flags};
        Boxes().push_back(rec);
        return responder ? responder(rec) : FirstButton(flags);
    };
}

void AnswerPopupMenus(PopupMenuChooser chooser) {
    Hooks().PopupMenu = [chooser = std::move(chooser)](TMenuItem* root, TPoint at) {
        PopupMenuRecord rec{at, {}};
        for (int i = 0; i < root->Count(); ++i)
            rec.captions.push_back(root->Items(i)->Caption());
        Menus().push_back(rec);
        return chooser ? chooser(root) : nullptr;
    };
}
const std::vector<PopupMenuRecord>& PopupMenus() {
    return Menus();
}

const std::vector<MessageBoxRecord>& MessageBoxes() {
    return Boxes();
}
void ClearMessageBoxes() {
    Boxes().clear();
}

void RefuseTimers(bool refuse) {
    // Granted, but never ticking by the clock: a slow machine must not let a tick in between a
    // test's steps. Ticks come from DeliverTimerTicks alone.
    Hooks().StartTimer = [refuse](ITimerHost&, unsigned id, unsigned milliseconds) {
        Starts().push_back({id, milliseconds});
        return !refuse;
    };
}
const std::vector<TimerStartRecord>& TimerStarts() {
    return Starts();
}
void ClearTimerStarts() {
    Starts().clear();
}
int DeliverTimerTicks() {
    return TMessageWindow::DeliverAllTicks();
}
bool AnyTimerRunning() {
    return TMessageWindow::AnyRunning();
}

void ProcessPendingMessages() {
    qt::ProcessPendingEvents();
}

void RunIdle() {
    // As from the message loop: what escapes the idle handler goes to the central handler.
    if (Application) Guarded(Application, [] { Application->DoIdle(); });
}

void PressKey(TForm* form, int key) {
    qt::SendKey(form, key);
}

namespace {
// 0x00BBGGRR by system colour index, as in ClassicSystemColor.
using SchemeTable = std::array<uint32_t, SystemColorCount>;

// Dark greys with light text, a muted blue highlight.
constexpr SchemeTable DarkScheme = {
    RGB(49, 54, 59),    // scroll bar
    RGB(20, 22, 24),    // desktop
    RGB(29, 84, 146),   // active caption
    RGB(42, 46, 50),    // inactive caption
    RGB(42, 46, 50),    // menu
    RGB(27, 30, 32),    // window
    RGB(118, 121, 125), // window frame
    RGB(252, 252, 252), // menu text
    RGB(252, 252, 252), // window text
    RGB(252, 252, 252), // caption text
    RGB(49, 54, 59),    // active border
    RGB(49, 54, 59),    // inactive border
    RGB(35, 38, 41),    // application workspace
    RGB(29, 84, 146),   // highlight
    RGB(252, 252, 252), // highlight text
    RGB(49, 54, 59),    // button face
    RGB(24, 26, 28),    // button shadow
    RGB(160, 160, 160), // gray text
    RGB(252, 252, 252), // button text
    RGB(189, 195, 199), // inactive caption text
    RGB(98, 104, 110),  // button highlight
    RGB(10, 10, 10),    // 3D dark shadow
    RGB(70, 76, 82),    // 3D light
    RGB(252, 252, 252), // info text
    RGB(49, 54, 59),    // info background
    RGB(49, 54, 59),    // (none)
    RGB(88, 166, 255),  // hot-tracked item
    RGB(29, 84, 146),   // gradient of the active caption
    RGB(42, 46, 50),    // gradient of the inactive caption
    RGB(29, 84, 146),   // menu highlight
    RGB(42, 46, 50),    // menu bar
};

// White on black, cyan highlight with black text, green gray text, yellow links.
constexpr SchemeTable HighContrastScheme = {
    RGB(0, 0, 0),       // scroll bar
    RGB(0, 0, 0),       // desktop
    RGB(128, 0, 128),   // active caption
    RGB(0, 128, 0),     // inactive caption
    RGB(0, 0, 0),       // menu
    RGB(0, 0, 0),       // window
    RGB(255, 255, 255), // window frame
    RGB(255, 255, 255), // menu text
    RGB(255, 255, 255), // window text
    RGB(255, 255, 255), // caption text
    RGB(255, 255, 0),   // active border
    RGB(0, 128, 0),     // inactive border
    RGB(0, 0, 0),       // application workspace
    RGB(26, 235, 255),  // highlight
    RGB(0, 0, 0),       // highlight text
    RGB(0, 0, 0),       // button face
    RGB(128, 128, 128), // button shadow
    RGB(63, 242, 63),   // gray text
    RGB(255, 255, 255), // button text
    RGB(255, 255, 255), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(192, 192, 192), // 3D dark shadow
    RGB(255, 255, 255), // 3D light
    RGB(255, 255, 255), // info text
    RGB(0, 0, 0),       // info background
    RGB(0, 0, 0),       // (none)
    RGB(255, 255, 0),   // hot-tracked item
    RGB(128, 0, 128),   // gradient of the active caption
    RGB(0, 128, 0),     // gradient of the inactive caption
    RGB(26, 235, 255),  // menu highlight
    RGB(0, 0, 0),       // menu bar
};

std::function<uint32_t(int)> SchemeOf(ColorScheme scheme) {
    return [scheme](int index) { return SchemeColor(scheme, index); };
}
} // namespace

uint32_t SchemeColor(ColorScheme scheme, int index) {
    if (index < 0 || index >= SystemColorCount) index = 15; // the button face, as ever
    switch (scheme) {
    case ColorScheme::Dark:
        return DarkScheme[static_cast<size_t>(index)];
    case ColorScheme::HighContrast:
        return HighContrastScheme[static_cast<size_t>(index)];
    case ColorScheme::Light:
        break;
    }
    return ClassicSystemColor(index);
}

void SetColorScheme(ColorScheme scheme) {
    Hooks().SystemColor = SchemeOf(scheme);
    if (Application) Application->SystemColorsChanged();
}

void ClearColorScheme() {
    Hooks().SystemColor = [](int index) { return System().SystemColor(index); };
    if (Application) Application->SystemColorsChanged();
}

void SetDesktopScheme(ColorScheme scheme) {
    qt::SetDesktopPalette(SchemeOf(scheme));
}

void RestoreDesktopScheme() {
    qt::RestoreDesktopPalette();
}

void Snapshot(TForm* form, TBitmap& into) {
    qt::GrabClientArea(form, into);
}

} // namespace ui::testing
