// Seams through which tests make the layer deterministic: cursor, screen, message-box answers,
// timer ticks and the message loop, without sleeps.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class TForm;
class TMenuItem;
class TBitmap;
} // namespace ui

namespace ui::testing {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};
using MessageBoxResponder = std::function<int(const MessageBoxRecord&)>;

// Starts Qt (offscreen) for a test process; call once from the test main.
void StartTestProcess(int& argc, char** argv);
// Creates the application object for an in-process test run; message boxes are answered (as
// by AnswerMessageBoxes) from then on.
void InitTestApplication();
void DoneTestApplication();

void SetCursorPos(int x, int y);
void ClearCursorPos();
// One screen of that size at the origin, its work area the whole of it.
void SetScreenSize(int width, int height);
void ClearScreenSize();
// Screens side by side as the desktop arranges them, the first the primary one; the work area
// is `workArea`, or the whole primary screen when it is empty.
void SetScreens(std::vector<TRect> screens, TRect workArea = {});
void SetPixelsPerInch(int ppi);
void ClearPixelsPerInch();

// Answers every message box with `responder` (or IDOK without one) and records it.
void AnswerMessageBoxes(MessageBoxResponder responder = nullptr);
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// Answers every popup menu with the entry `chooser` picks (none without one) and records where
// each opened and the captions of its entries.
struct PopupMenuRecord {
    TPoint at;
    std::vector<std::string> captions;
};
using PopupMenuChooser = std::function<TMenuItem*(TMenuItem* root)>;
void AnswerPopupMenus(PopupMenuChooser chooser = nullptr);
const std::vector<PopupMenuRecord>& PopupMenus();

// In a test application timers are granted but tick only through DeliverTimerTicks; while
// refusing, every request for a timer is refused. Every request is recorded, granted or not.
void RefuseTimers(bool refuse);
struct TimerStartRecord {
    unsigned id = 0;
    unsigned milliseconds = 0;
    bool operator==(const TimerStartRecord&) const = default;
};
const std::vector<TimerStartRecord>& TimerStarts();
void ClearTimerStarts();
// Delivers one tick of every running timer at once; returns how many were delivered.
int DeliverTimerTicks();
bool AnyTimerRunning();

// Processes everything queued (posted events, paints) without waiting.
void ProcessPendingMessages();
// Raises the application's idle processing as when the queue runs empty.
void RunIdle();

// Sends a key press to a form as the keyboard would (Enter, Esc, ...).
void PressKey(TForm* form, int key);

// Colour schemes to run the page under: the classic light one, a dark one, and a high-contrast
// one (white text on black).
enum class ColorScheme { Light, Dark, HighContrast };
// The colour (0x00BBGGRR) of system colour `index` in a scheme.
uint32_t SchemeColor(ColorScheme scheme, int index);
// System colours come from `scheme` instead of the desktop, and every window is told as when the
// desktop switches its scheme; ClearColorScheme goes back to the desktop's.
void SetColorScheme(ColorScheme scheme);
void ClearColorScheme();
// The desktop itself switches to `scheme` (the toolkit's application palette), as a desktop's
// settings do while the program runs; the change reaches the windows through the message loop.
// RestoreDesktopScheme (and DoneTestApplication) go back to the palette from before.
void SetDesktopScheme(ColorScheme scheme);
void RestoreDesktopScheme();
// The form's client area as the screen shows it, painted controls and native widgets together.
void Snapshot(TForm* form, TBitmap& into);

} // namespace ui::testing
