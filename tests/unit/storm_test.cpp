// A seeded storm of what a person can do on the board page: pointer moves, clicks on circles,
// jumper drawings, radio buttons and lists, the tool windows' buttons and close boxes, menu
// entries, Enter and Esc, activating the main window, the help window's Start. After every event
// the page must still make sense; a failure prints the seed and the last events.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/PopupForm.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <sstream>

#ifndef SETTINGS_STORM_EVENTS
// Default number of events for the first test; the second runs a quarter of it. Defining the macro
// at build time changes both.
#define SETTINGS_STORM_EVENTS 100000
#endif

using namespace ui;
namespace ts = ui::testing;

namespace {

// Owns a test application with one main form, drives random user events at it from a seeded
// generator and checks the page's invariants after each one, so the same seed always replays the
// same run.
class Storm {
public:
    // On a 1024 x 768 screen at 96 pixels per inch, or the same screen at another resolution.
    explicit Storm(uint32_t seed, int ppi = 96)
        : rng_(seed), screenW_(MulDiv(1024, ppi, 96)), screenH_(MulDiv(768, ppi, 96)) {
        // The test application must exist before any form is made; the destructor tears it down
        // again, so one Storm has the application to itself.
        ts::InitTestApplication();
        ts::SetPixelsPerInch(ppi);
        ts::SetScreenSize(screenW_, screenH_);
        // Parks the pointer beyond the screen: 3000 is past 1024 at 96 ppi and past 1536 at 144
        // ppi, so no circle is under it when the form first shows.
        ts::SetCursorPos(3000, 3000);
        form_ = Application->CreateForm<TMainForm>();
        form_->Show();
        // Messages queued by Show are handled, idle work runs, then anything the idle work posted
        // is handled, so the first Check sees a settled page.
        ts::ProcessPendingMessages();
        ts::RunIdle();
        ts::ProcessPendingMessages();
        // Pick(4) in the steps indexes this list, so it must hold exactly these four circles.
        circles_ = {form_->VCCHighlight0, form_->DIOPullHighlight, form_->CTRPullHighlight0,
                    form_->CTRPullHighlight1};
        // The two counter circles share one group; Check allows at most one window per group and
        // matches each group to a menu entry by its first circle's Title.
        groups_ = {{form_->VCCHighlight0},
                   {form_->DIOPullHighlight},
                   {form_->CTRPullHighlight0, form_->CTRPullHighlight1}};
        panels_ = {form_->LevelPanel, form_->DIOPullPanel, form_->CTRPullPanel};
        // Every form seen so far; the set only grows, so a form that disappears leaves
        // Application->Forms() smaller than it.
        for (TForm* f : Application->Forms())
            forms_.insert(f);
    }
    ~Storm() { ts::DoneTestApplication(); }

    // Runs `events` events; returns an empty string or what went wrong.
    std::string Run(int events) {
        for (int i = 0; i < events; ++i) {
            Step();
            // Every 64th event (i = 63, 127, ...) also flushes queued messages, so posted work
            // lands even without a message event.
            if (i % 64 == 63) ts::ProcessPendingMessages();
            // Checked after every single event, so a failure names the exact event and the log
            // holds what led to it.
            std::string bad = Check();
            if (!bad.empty()) {
                std::ostringstream os;
                os << "after event " << i << ": " << bad << "\nlast events:";
                for (const auto& e : log_)
                    os << "\n  " << e;
                return os.str();
            }
        }
        return {};
    }

private:
    // Uniform in 0..n-1; n must be at least 1, which the callers keep with std::max(1, ...) or a
    // non-empty check.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // The log keeps only the last 20 events, the ones printed with a failure.
    void Note(std::string e) {
        log_.push_back(std::move(e));
        if (log_.size() > 20) log_.pop_front();
    }
    // Only popup windows that are visible; Step takes this snapshot once, before its event.
    std::vector<TPopupForm*> ShownWindows() const {
        std::vector<TPopupForm*> out;
        for (TForm* f : Application->Forms())
            if (auto* p = dynamic_cast<TPopupForm*>(f); p && p->Visible()) out.push_back(p);
        return out;
    }
    void MoveTo(TPoint p, const std::string& what) {
        Note("move to " + what + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
        ts::SetCursorPos(p.X, p.Y);
        // Lets the application recompute which control is under the new pointer position, as a
        // real move would.
        Application->TrackMouse();
    }
    // A random point inside the control, turned into screen coordinates; std::max(1, ...) turns a
    // zero width or height into the single offset 0.
    TPoint InControl(const TControl* c) {
        return c->ClientToScreen({Pick(std::max(1, c->Width())), Pick(std::max(1, c->Height()))});
    }

    void Step() {
        auto windows = ShownWindows();
        // 21 equally likely cases; the fall-through labels weight them, e.g. a move onto a circle
        // is 3 in 21 and a menu entry 2 in 21.
        switch (Pick(21)) {
        case 0:
        case 1:
        case 2: {
            TBoardHighlight* c = circles_[Pick(4)];
            MoveTo(InControl(c), "circle " + c->Name());
            break;
        }
        case 3:
        case 4:
            if (!windows.empty()) {
                TPopupForm* w = windows[Pick(static_cast<int>(windows.size()))];
                MoveTo(InControl(w), "window " + w->Caption());
            }
            break;
        case 5:
            MoveTo({Pick(screenW_), Pick(screenH_)}, "anywhere");
            break;
        case 6:
            // Negative client y, from -1 to -20, lies just above the client area, where the menu
            // bar is.
            MoveTo(form_->ClientToScreen({Pick(form_->ClientWidth()), -1 - Pick(20)}),
                   "the menu bar");
            break;
        case 7:
            MoveTo({3000, 3000}, "outside every window");
            break;
        case 8: {
            // A click where a circle is: the pointer goes there first, as a person's would.
            TBoardHighlight* c = circles_[Pick(4)];
            MoveTo(InControl(c), "circle " + c->Name() + " to click");
            // A window over the circle takes the click instead; that is another event.
            if (Application->MouseControl() != c) break;
            // The click goes to the board image in its own client coordinates, not to the circle
            // control.
            TPoint local = form_->BoardImage1->ScreenToClient(Screen->CursorPos());
            Note("click");
            form_->BoardImage1->PeerMouse(WM_LBUTTONDOWN, local);
            form_->BoardImage1->PeerMouse(WM_LBUTTONUP, local);
            break;
        }
        case 9:
            if (!windows.empty()) {
                // A click on a jumper drawing of a shown window.
                TPopupForm* w = windows[Pick(static_cast<int>(windows.size()))];
                std::vector<TThreeJumper*> jumpers;
                for (TRadioPanel* p : panels_)
                    if (p->Parent() == w)
                        for (int i = 0; i < p->ControlCount(); ++i)
                            if (auto* j = dynamic_cast<TThreeJumper*>(p->Controls(i)))
                                jumpers.push_back(j);
                // A window whose panels hold no jumper drawing yields no event.
                if (jumpers.empty()) break;
                TThreeJumper* j =
                    jumpers[static_cast<size_t>(Pick(static_cast<int>(jumpers.size())))];
                MoveTo(InControl(j), "jumper " + j->Name());
                if (Application->MouseControl() != j) break;
                // Left and Top are relative to the parent, which is why the click is sent to the
                // parent: Left 10 and Width 30 give x = 25.
                TPoint at{j->Left() + j->Width() / 2, j->Top() + j->Height() / 2};
                Note("click jumper " + j->Name());
                j->Parent()->PeerMouse(WM_LBUTTONDOWN, at);
                j->Parent()->PeerMouse(WM_LBUTTONUP, at);
            }
            break;
        case 10:
            if (form_->LevelPanel->Showing()) {
                // Half the time the 3 V button, half the 5 V one.
                TRadioButton* r = Pick(2) ? form_->LevelRadio3 : form_->LevelRadio5;
                Note("click radio " + r->Name());
                r->UserClicked();
            }
            break;
        case 11: {
            TComboBox* lists[] = {form_->DIOPullComboA, form_->DIOPullComboB, form_->DIOPullComboCL,
                                  form_->DIOPullComboCH, form_->CTRPullCombo};
            TComboBox* c = lists[Pick(5)];
            // A list that is not showing, e.g. in a hidden window, cannot be picked by a person.
            if (!c->Showing()) break;
            int i = Pick(c->Items.Count());
            Note("pick item " + std::to_string(i) + " of " + c->Name());
            c->UserPicked(i);
            break;
        }
        case 12:
            if (!windows.empty()) {
                TPopupForm* w = windows[Pick(static_cast<int>(windows.size()))];
                TButton* buttons[] = {w->PreviousButton(), w->NextButton(), w->DoneButton()};
                TButton* b = buttons[Pick(3)];
                Note(b->Caption() + " in " + w->Caption());
                b->Click();
            }
            break;
        case 13:
            if (!windows.empty()) {
                TPopupForm* w = windows[Pick(static_cast<int>(windows.size()))];
                Note("close box of " + w->Caption());
                w->PeerCloseRequested();
            }
            break;
        case 14:
        case 15: {
            // The second top-level menu holds the settings entries; Check looks up the same menu.
            TMenuItem* settings = form_->MainMenu1->Items()->Items(1);
            TMenuItem* e = settings->Items(Pick(settings->Count()));
            Note("menu entry " + e->Caption());
            e->Click();
            break;
        }
        case 16: {
            TForm* target = form_;
            // With windows open, Pick(3) is non-zero two times in three, so the key goes to a tool
            // window; a visible help window then takes it one time in three.
            if (!windows.empty() && Pick(3))
                target = windows[Pick(static_cast<int>(windows.size()))];
            THelpForm* help = form_->SetSup->HelpForm();
            if (help && help->Visible() && !Pick(3)) target = help;
            int key = Pick(2) ? TForm::VK_ESCAPE : TForm::VK_RETURN;
            Note(std::string(key == TForm::VK_ESCAPE ? "Esc" : "Enter") + " in " +
                 target->Caption());
            ts::PressKey(target, key);
            break;
        }
        case 17: {
            Note("the user activates the main window");
            // The old active form is read before activating the main one, so it can be told it
            // lost activation afterwards, in the order the platform reports it.
            TForm* was = Application->ActiveForm();
            Application->UserInput();
            form_->PeerActivated(true);
            if (was && was != form_) was->PeerActivated(false);
            break;
        }
        case 18: {
            THelpForm* help = form_->SetSup->HelpForm();
            if (help && help->Visible()) {
                Note("Start in the help window");
                help->StartButton->Click();
            } else {
                Note("Help, How to use this program");
                form_->Howtousethisprogram1->Click();
            }
            break;
        }
        case 19:
            Note("timer ticks and pending messages");
            ts::DeliverTimerTicks();
            ts::ProcessPendingMessages();
            break;
        case 20: {
            // A short glide, 10 pixels a step, towards a window or a circle: a hand on its way.
            TPoint to = InControl(circles_[Pick(4)]);
            if (!windows.empty() && Pick(2)) {
                TRect r = windows[Pick(static_cast<int>(windows.size()))]->ShownRect();
                to = {r.Left + Pick(std::max(1, r.Width())), r.Top + Pick(std::max(1, r.Height()))};
            }
            const TPoint from = Screen->CursorPos();
            const double dx = to.X - from.X, dy = to.Y - from.Y, len = std::hypot(dx, dy);
            // A target on the pointer has no direction; stopping here avoids dividing by a zero
            // length.
            if (len < 1) break;
            const int steps = 3 + Pick(6);
            Note("glide " + std::to_string(steps) + " steps towards " + std::to_string(to.X) + "," +
                 std::to_string(to.Y));
            for (int i = 1; i <= steps; ++i) {
                // Each step goes 10 pixels further along the unit direction: from 100,100 towards
                // 130,140 the length is 50, the unit 0.6,0.8, so step 2 lands at 112,116.
                const TPoint p{from.X + static_cast<int>(std::lround(dx / len * 10 * i)),
                               from.Y + static_cast<int>(std::lround(dy / len * 10 * i))};
                ts::SetCursorPos(p.X, p.Y);
                Application->TrackMouse();
                // The page is checked at every step of the glide, not only at its end.
                if (std::string bad = Check(); !bad.empty()) {
                    // Step returns nothing, so the fault is kept here and reported by the next
                    // Check.
                    glideFault_ = "at glide step " + std::to_string(i) + ": " + bad;
                    break;
                }
            }
            break;
        }
        }
    }

    std::string Check() {
        // Never cleared, but Run stops at the first fault, so it is reported once.
        if (!glideFault_.empty()) return glideFault_;
        // Any message box recorded by the test seams counts as a failure, with the first box's
        // text.
        if (!ts::MessageBoxes().empty()) return "an error box: " + ts::MessageBoxes()[0].text;
        auto forms = Application->Forms();
        for (TForm* f : forms)
            forms_.insert(f);
        // New forms were just added to the set, so only a form that vanished makes the counts
        // differ.
        if (forms.size() != forms_.size()) return "a form was destroyed";
        // The main window, help, support and one tool window per group.
        if (forms.size() > 1 + 2 + groups_.size()) return "more forms than windows to build";
        TMenuItem* settings = form_->MainMenu1->Items()->Items(1);
        for (const auto& group : groups_) {
            TPopupForm* w = nullptr;
            for (TBoardHighlight* c : group)
                if (c->Popup()) {
                    if (w) return "two windows for the group of " + c->Name();
                    w = c->Popup();
                }
            const bool shown = w && w->Visible();
            // A hidden window counts as not pinned, whatever its circle says.
            const bool pinned = shown && w->Circle->Pinned();
            TMenuItem* entry = nullptr;
            for (int i = 0; i < settings->Count(); ++i)
                if (settings->Items(i)->Caption() == group[0]->Title()) entry = settings->Items(i);
            if (!entry) return "no menu entry for " + group[0]->Name();
            // The menu entry is checked exactly when the group's window is shown and pinned.
            if (entry->Checked() != pinned)
                return entry->Caption() +
                       (entry->Checked() ? " is checked but its window is not open and pinned"
                                         : " is not checked though its window is open and pinned") +
                       (w ? " (window of " + w->Circle->Name() + (shown ? ", shown" : ", hidden") +
                                (w->Circle->Pinned() ? ", pinned)" : ", not pinned)")
                          : " (no window)");
            // An open window that is not pinned has the pointer on its group or on the way
            // from the group to it.
            if (shown && !pinned) {
                // Without a pin, the window may only stay open while the pointer is over one of
                // the group's circles or inside a corridor from a circle that holds one to the
                // window.
                const TPoint p = Screen->CursorPos();
                bool onGroup = false, onTheWay = false;
                for (TBoardHighlight* c : group) {
                    onGroup = onGroup || Application->MouseControl() == c;
                    onTheWay = onTheWay || (c->HoldsCorridor() &&
                                            InCorridor(c->ScreenBounds(), w->ShownRect(), p));
                }
                if (!onGroup && !onTheWay)
                    return w->Caption() + " is open and not pinned with the pointer at " +
                           std::to_string(p.X) + "," + std::to_string(p.Y) +
                           ", neither on its circles nor on the way to it";
            }
            for (TBoardHighlight* c : group) {
                // Every circle of the group is lit exactly when the group's window is shown.
                if (c->Hot() != shown)
                    return c->Name() + (c->Hot() ? " is lit without its window"
                                                 : " is not lit though its window is open");
                // Images are compared by address: bright means the circle currently draws its
                // bright image object.
                bool bright = &c->CurrentImage() == &c->BrightImage();
                bool active = shown && w->Active();
                // Bright exactly when the window is shown and active.
                if (bright != active)
                    return c->Name() + (bright ? " is bright though its window is not active"
                                               : " is not bright though its window is active");
            }
        }
        for (TRadioPanel* p : panels_) {
            // Only panels that live inside a tool window must still have a popup as parent and be
            // visible there.
            if (!p->InPopup) continue;
            if (!dynamic_cast<TPopupForm*>(p->Parent())) return p->Name() + " left its window";
            if (!p->Visible()) return p->Name() + " is hidden in its window";
        }
        // Each drawing agrees with its buttons or list.
        TJumperState level = form_->LevelJumper->JumperState();
        // jsLeft goes with the 3 V button and jsRight with the 5 V one; any other state needs both
        // unchecked.
        if (form_->LevelRadio3->Checked() != (level == TJumperState::jsLeft) ||
            form_->LevelRadio5->Checked() != (level == TJumperState::jsRight))
            return "the voltage jumper and its radio buttons disagree";
        TThreeJumper* jumpers[] = {form_->DIOPullJumperA, form_->DIOPullJumperB,
                                   form_->DIOPullJumperCL, form_->DIOPullJumperCH};
        TComboBox* lists[] = {form_->DIOPullComboA, form_->DIOPullComboB, form_->DIOPullComboCL,
                              form_->DIOPullComboCH};
        // Indexed by the jumper state's integer value, so states 0, 1, 2 map to these three texts
        // in order.
        static const char* const pull[] = {"Floating", "Pull Up", "Pull Down"}; // by state
        for (int i = 0; i < 4; ++i)
            if (lists[i]->Text() != pull[static_cast<int>(jumpers[i]->JumperState())])
                return jumpers[i]->Name() + " and " + lists[i]->Name() + " disagree";
        // The counter jumper has one list; it follows the same text table.
        if (form_->CTRPullCombo->Text() !=
            pull[static_cast<int>(form_->CTRPullJumper->JumperState())])
            return "the counter jumper and its list disagree";
        return {};
    }

    // The only source of randomness; all choices go through Pick.
    std::mt19937 rng_;
    TMainForm* form_ = nullptr;
    std::vector<TBoardHighlight*> circles_;
    std::vector<std::vector<TBoardHighlight*>> groups_;
    std::vector<TRadioPanel*> panels_;
    std::set<TForm*> forms_;
    int screenW_, screenH_;
    std::deque<std::string> log_;
    // A fault found mid-glide, waiting for Check.
    std::string glideFault_;
};

} // namespace

// Runs the full storm at 96 ppi and fails with the seed and the last events.
TEST(Storm, APersonsEventsNeverLeaveThePageInconsistent) {
    // A fixed seed, so that every run is the same; another one can be tried through the
    // environment when hunting. This one found a circle clicked after its window had closed
    // under the pointer, which pinned the hidden window and checked its entry.
    uint32_t seed = 20261211;
    // Read as a decimal number; text with no digits gives 0, which is still a valid seed.
    if (const char* s = std::getenv("SETTINGS_STORM_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    Storm storm(seed);
    std::string bad = storm.Run(SETTINGS_STORM_EVENTS);
    // The seed is printed so that the failing run can be replayed through the environment.
    EXPECT_TRUE(bad.empty()) << "seed " << seed << ", " << bad;
}

TEST(Storm, AtOneAndAHalfTimesTheResolutionToo) {
    // The scaled page and tool windows under the same kind of storm, shorter.
    Storm storm(20261212, 144);
    // A quarter of the events: 25000 with the default count.
    std::string bad = storm.Run(SETTINGS_STORM_EVENTS / 4);
    EXPECT_TRUE(bad.empty()) << "seed 20261212 at 144 pixels per inch, " << bad;
}
