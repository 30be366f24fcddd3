#include "platform/TestSeams.h"

#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/System.h"
#include "platform/Timers.h"
#include "platform/qt/QtSystem.h"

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
    Boxes().clear();
    Menus().clear();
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
    if (refuse)
        Hooks().StartTimer = [](ITimerHost&, unsigned, unsigned) { return false; };
    else
        // Granted, but never ticking by the clock: a slow machine must not let a tick in
        // between a test's steps. Ticks come from DeliverTimerTicks alone.
        Hooks().StartTimer = [](ITimerHost&, unsigned, unsigned) { return true; };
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

} // namespace ui::testing
