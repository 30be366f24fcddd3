// Highlight circles and their tool windows on the board page and on small pages of their own:
// titles, kinds, hovering, pinning, twins, the active state, placement, and the glow.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/PopupForm.h"
#include "controls/glow/Glow.h"
#include "platform/TestSeams.h"
#include "tests/support/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ui;
namespace ts = ui::testing;

namespace ui {
// Found by argument-dependent lookup, so it has to sit in namespace ui; gtest then prints a
// failing TRect as its left and top followed by width x height rather than as raw bytes.
[[maybe_unused]] static void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height() << ")";
}
} // namespace ui

// ---------------------------------------------------------------- titles

TEST(HighlightTitles, CaptionAndStemFollowTheTitle) {
    // Caption drops every ampersand, so "&&" leaves two spaces and is not an escape. Stem keeps
    // only letters, digits and underscores and loses leading digits: "4ab & word" gives "abword",
    // and "12/34" loses every character to give "".
    struct Case {
        const char* title;
        const char* caption;
        const char* stem;
    } cases[] = {
        {"High &Voltage Level", "High Voltage Level", "HighVoltageLevel"},
        {"&Digital Pull Up/Down", "Digital Pull Up/Down", "DigitalPullUpDown"},
        {"&Counter Pull Up/Down", "Counter Pull Up/Down", "CounterPullUpDown"},
        {"Salt && Pepper", "Salt  Pepper", "SaltPepper"},
        {"4ab & word", "4ab  word", "abword"},
        {"_already_1", "_already_1", "_already_1"},
        {"", "", ""},
        {"12/34", "12/34", ""},
    };
    // Each title is checked twice: through the free functions and through a circle's own
    // PopupCaption and NameStem. Both paths must agree for every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(StripAmpersands(c.title), c.caption);
        EXPECT_EQ(MakeIdentifier(c.title), c.stem);
        // A fresh circle with no owner for each case, so one title cannot leak into the next.
        TBoardHighlight h(nullptr);
        h.SetTitle(c.title);
        EXPECT_EQ(h.PopupCaption(), c.caption);
        EXPECT_EQ(h.NameStem(), c.stem);
    }
}

// A new circle is of the settings kind, 65 by 65, builds a window and is replicatable. Each kind
// then sets one glow colour and three strengths for the rest, lit and bright looks.
TEST(HighlightKinds, EachKindHasItsColourAndStrengths) {
    struct Case {
        THighlightType type;
        uint32_t color;
        float rest, lit, bright;
    } cases[] = {
        {THighlightType::htOptions, 0xFF0000, 0.25f, 0.5f, 1.0f},
        {THighlightType::htSettings, 0x00FFFF, 0.5f, 0.75f, 1.0f},
        {THighlightType::htCalibration, 0x0000FF, 0.5f, 0.75f, 1.0f},
    };
    // One circle is reused across the kinds, so each SetHighlightType must replace the colour and
    // all three strengths. Values left over from the previous kind would fail the next case.
    TBoardHighlight h(nullptr);
    EXPECT_EQ(h.HighlightType(), THighlightType::htSettings);
    EXPECT_EQ(h.Width(), 65);
    EXPECT_EQ(h.Height(), 65);
    EXPECT_TRUE(h.CreatePopup);
    EXPECT_TRUE(h.ControlStyle & csReplicatable);
    for (const auto& c : cases) {
        h.SetHighlightType(c.type);
        EXPECT_EQ(h.GlowColor(), c.color);
        EXPECT_EQ(h.RestStrength(), c.rest);
        EXPECT_EQ(h.LitStrength(), c.lit);
        EXPECT_EQ(h.BrightStrength(), c.bright);
    }
}

// ---------------------------------------------------------------- the board page

namespace {

// Every test gets a newly created main window and a torn-down application afterwards, so no
// circle, window or pin carries over between tests.
class Circles : public ::testing::Test {
protected:
    void SetUp() override { form = ts::CreateMainWindow(); }
    void TearDown() override { ts::DoneTestApplication(); }

    // Shows the main window until idle and drains the queue. Tests that hover call this first, so
    // the screen points they compute belong to a shown, laid-out window.
    void StartUp() {
        ts::ShowUntilIdle(form);
        ts::ProcessPendingMessages();
    }
    // Sets the test cursor, then has Application->TrackMouse process the new position. Every
    // hover, leave and entry in these tests reaches the circles and windows that way.
    void MoveToScreen(TPoint s) {
        ts::SetCursorPos(s.X, s.Y);
        Application->TrackMouse();
    }
    // Aims at the control's centre, converted to screen coordinates.
    void Hover(TControl* c) { MoveToScreen(c->ClientToScreen({c->Width() / 2, c->Height() / 2})); }
    // A point of the photograph that no circle covers.
    void Away() { MoveToScreen(form->BoardImage1->ClientToScreen({300, 300})); }
    // A point in the window's own client area, 5 pixels below its top and halfway across.
    void IntoWindow(TForm* w) { MoveToScreen(w->ClientToScreen({w->ClientWidth() / 2, 5})); }
    // Counts every popup form the application holds, shown or hidden. A hidden window kept for
    // reuse still counts, which lets the twin tests prove no second window is built.
    int PopupCount() const {
        auto forms = Application->Forms();
        return static_cast<int>(std::count_if(forms.begin(), forms.end(), [](TForm* f) {
            return dynamic_cast<TPopupForm*>(f) != nullptr;
        }));
    }
    enum class Look { Rest, Lit, Bright };
    // Compares by address, not pixels: the current image is identical to the bright or lit bitmap,
    // and anything else counts as rest.
    static Look LookOf(const TBoardHighlight* h) {
        const TBitmap* img = &h->CurrentImage();
        return img == &h->BrightImage() ? Look::Bright
               : img == &h->LitImage()  ? Look::Lit
                                        : Look::Rest;
    }
    TMainForm* form = nullptr;
};

} // namespace

// Order matters: Controls(i) must give the circles in this sequence. Both counter circles share
// one panel and one title, which is what makes them twins. Circles with different titles are not
// twins.
TEST_F(Circles, FourCirclesAsThePageDefinesThem) {
    struct Case {
        TBoardHighlight* circle;
        TRect bounds;
        TRadioPanel* panel;
        const char* title;
    } cases[] = {
        {form->VCCHighlight0, Bounds(373, 2, 43, 26), form->LevelPanel, "High &Voltage Level"},
        {form->DIOPullHighlight, Bounds(105, 5, 37, 57), form->DIOPullPanel,
         "&Digital Pull Up/Down"},
        {form->CTRPullHighlight0, Bounds(444, 94, 43, 26), form->CTRPullPanel,
         "&Counter Pull Up/Down"},
        {form->CTRPullHighlight1, Bounds(539, 94, 43, 26), form->CTRPullPanel,
         "&Counter Pull Up/Down"},
    };
    // An assertion rather than an expectation, so the loop never indexes controls that are not
    // there.
    ASSERT_EQ(form->BoardImage1->ControlCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(form->BoardImage1->Controls(i), c.circle);
        EXPECT_EQ(c.circle->BoundsRect(), c.bounds);
        EXPECT_EQ(c.circle->RadioPanel(), c.panel);
        EXPECT_EQ(c.circle->Title(), c.title);
        EXPECT_EQ(c.circle->HighlightType(), THighlightType::htSettings);
        EXPECT_TRUE(c.circle->CreatePopup);
    }
    EXPECT_TRUE(form->CTRPullHighlight0->IsTwin(form->CTRPullHighlight1));
    EXPECT_FALSE(form->CTRPullHighlight0->IsTwin(form->VCCHighlight0));
}

// For three of the four circles (one of each twin pair), the tool window's client size, frame
// style, stay-on-top style and Tag are checked. Its place is an offset from the picture's screen
// corner, kept on the screen, and its inner layout is derived from the client size.
TEST_F(Circles, EachWindowHasItsSizeAndPlaceBesideThePicture) {
    StartUp();
    struct Case {
        TBoardHighlight* circle;
        int clientW, clientH;
        int dx, dy; // from the board picture's current corner
        const char* caption;
    } cases[] = {
        {form->VCCHighlight0, 233, 182, 456, -88, "High Voltage Level"},
        {form->DIOPullHighlight, 265, 334, -72, 192, "Digital Pull Up/Down"},
        {form->CTRPullHighlight0, 313, 166, 328, 176, "Counter Pull Up/Down"},
    };
    TBoardImage* board = form->BoardImage1;
    const TPoint corner = form->ClientToScreen({board->Left(), board->Top()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Hover(c.circle);
        TPopupForm* w = c.circle->Popup();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Caption(), c.caption);
        EXPECT_EQ(w->ClientWidth(), c.clientW);
        EXPECT_EQ(w->ClientHeight(), c.clientH);
        EXPECT_EQ(w->BorderStyle(), TFormBorderStyle::bsSizeToolWin);
        EXPECT_EQ(w->FormStyle(), TFormStyle::fsStayOnTop);
        EXPECT_EQ(w->Tag, 1);
        // From the picture's corner on the screen, then kept on the screen.
        int left = corner.X + c.dx, top = corner.Y + c.dy;
        // One correction per axis, and a negative value wins before the far edge is tried. A
        // window wider than the screen therefore ends at 0, not at a negative left.
        left = left < 0 ? 0 : std::min(left, Screen->Width() - w->Width());
        top = top < 0 ? 0 : std::min(top, Screen->Height() - w->Height());
        EXPECT_EQ(w->Left(), left);
        EXPECT_EQ(w->Top(), top);
        // Below the panel: the memo, the button row and the status bar.
        const int ch = c.clientH;
        // Buttons are 58 by 25, with their top 44 above the client bottom. For the level window
        // (233 by 182) that puts Done at 169, Next at (233-58)/2 = 87 and all three tops at 138.
        // The memo spans 74 to 132, and the 19-high status bar starts at 163.
        EXPECT_EQ(w->DoneButton()->BoundsRect(), Bounds(c.clientW - 64, ch - 44, 58, 25));
        EXPECT_EQ(w->PreviousButton()->BoundsRect(), Bounds(6, ch - 44, 58, 25));
        EXPECT_EQ(w->NextButton()->BoundsRect(), Bounds((c.clientW - 58) / 2, ch - 44, 58, 25));
        EXPECT_EQ(w->StatusMemo()->BoundsRect(), Bounds(6, ch - 44 - 6 - 58, c.clientW - 12, 58));
        EXPECT_EQ(w->PopupStatus->BoundsRect(), Bounds(0, ch - 19, c.clientW, 19));
        // The window's memo shows the panel's lines. The panel itself is moved into the window at
        // left 0, marked InPopup, and pointed at that memo.
        EXPECT_EQ(w->StatusMemo()->Lines.Items(), c.circle->RadioPanel()->Lines().Items());
        EXPECT_EQ(c.circle->RadioPanel()->Parent(), w);
        EXPECT_EQ(c.circle->RadioPanel()->BoundsRect().Left, 0);
        EXPECT_TRUE(c.circle->RadioPanel()->Visible());
        EXPECT_TRUE(c.circle->RadioPanel()->InPopup);
        EXPECT_EQ(c.circle->RadioPanel()->PopupMemo(), w->StatusMemo());
        // The minimum constraints equal the opened outer size, which is what stops the user from
        // shrinking the window below it.
        EXPECT_EQ(w->Constraints.MinWidth, w->Width());
        EXPECT_EQ(w->Constraints.MinHeight, w->Height());
        // Hovering alone pins nothing, so moving to the photograph hides the window before the
        // next case.
        Away();
        EXPECT_FALSE(w->Visible());
    }
    // The level window's top: 88 above the picture, which the maximised window puts lower.
    EXPECT_GT(board->Top(), 88);
}

// No fixture: each case builds its own main window under its own screens and work area, and ends
// its application itself. Windows are clamped to the screen that holds the main window, not to the
// first screen.
TEST(CirclePlacement, WindowsOpenBesideThePictureWhereverTheMainWindowIs) {
    struct Case {
        const char* what;
        std::vector<TRect> screens;
        TRect workArea;   // empty: the whole first screen
        TRect mainWindow; // empty: restored, it fills the work area
        size_t home;      // the screen that holds the main window
    } cases[] = {
        {"a dock at the left and a top bar", {Bounds(0, 0, 1024, 768)}, {70, 32, 1024, 768}, {}, 0},
        {"restored and moved by the user",
         {Bounds(0, 0, 1024, 768)},
         {},
         Bounds(150, 40, 760, 620),
         0},
        {"on a second screen to the right of the first",
         {Bounds(0, 0, 1024, 768), Bounds(1024, 0, 1280, 1024)},
         {},
         Bounds(1024 + 1280 - 700, 200, 700, 600),
         1},
    };
    struct Window {
        const char* circle;
        int dx, dy; // from the picture's corner on the screen
    } windows[] = {{"VCCHighlight0", 456, -88},
                   {"DIOPullHighlight", -72, 192},
                   {"CTRPullHighlight0", 328, 176}};
    // Screens are set after the window is created but before it is shown. The cursor is parked off
    // every screen so no circle is entered while showing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMainForm* form = ts::CreateMainWindow();
        ts::SetScreens(c.screens, c.workArea);
        ts::SetCursorPos(5000, 5000);
        ts::ShowUntilIdle(form);
        form->SetWindowState(TWindowState::wsNormal);
        // A restored window with no bounds given is expected to fill the work area. Otherwise it
        // is placed where the case's user left it.
        if (c.mainWindow.Width() > 0)
            form->SetBounds(c.mainWindow.Left, c.mainWindow.Top, c.mainWindow.Width(),
                            c.mainWindow.Height());
        ts::ProcessPendingMessages();
        // The work area falls back to the first screen's whole rectangle when the case gives none.
        const TRect work = c.workArea.Width() > 0 ? c.workArea : c.screens[0];
        if (c.mainWindow.Width() == 0) {
            EXPECT_EQ(form->BoundsRect(), work);
        }
        TBoardImage* board = form->BoardImage1;
        const TPoint corner = form->ClientToScreen({board->Left(), board->Top()});
        // Example from the second-screen case: the home screen spans x 1024 to 2304, and the main
        // window ends at its right edge. A level window at corner plus 456 that runs past 2304 is
        // pulled back to 2304 minus its outer width.
        const TRect screen = c.screens[c.home];
        for (const auto& k : windows) {
            SCOPED_TRACE(k.circle);
            // Looked up by name and cast without a type check. The assertion only rules out a
            // missing name.
            auto* circle = static_cast<TBoardHighlight*>(form->FindComponent(k.circle));
            ASSERT_NE(circle, nullptr);
            // A point 5 pixels into the circle, which is enough to enter it.
            ts::SetCursorPos(circle->ClientToScreen({5, 5}).X, circle->ClientToScreen({5, 5}).Y);
            Application->TrackMouse();
            TPopupForm* w = circle->Popup();
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->Visible());
            int left = corner.X + k.dx, top = corner.Y + k.dy;
            if (left < screen.Left)
                left = screen.Left;
            else if (left + w->Width() > screen.Right)
                left = screen.Right - w->Width();
            if (top < screen.Top)
                top = screen.Top;
            else if (top + w->Height() > screen.Bottom)
                top = screen.Bottom - w->Height();
            EXPECT_EQ(w->Left(), left);
            EXPECT_EQ(w->Top(), top);
            // Back off every screen, so this window closes before the next circle is tried.
            ts::SetCursorPos(5000, 5000);
            Application->TrackMouse();
            EXPECT_FALSE(w->Visible());
        }
        // Ends this case's application, so the next case's CreateMainWindow starts from nothing.
        ts::DoneTestApplication();
    }
}

// A shrink to 100 by 80 is refused back to the opened size. A growth of 100 by 40 goes to the
// layout: Previous stays at 6, Done stays 64 from the right, the memo takes all 40 extra pixels of
// height, and the status bar spans the width.
TEST_F(Circles, TheWindowCannotBeMadeSmallerThanItOpenedAndStretchesItsControls) {
    StartUp();
    Hover(form->CTRPullHighlight0);
    TPopupForm* w = form->CTRPullHighlight0->Popup();
    ASSERT_NE(w, nullptr);
    TRect opened = w->BoundsRect();
    w->SetBounds(w->Left(), w->Top(), 100, 80);
    EXPECT_EQ(w->Width(), opened.Width());
    EXPECT_EQ(w->Height(), opened.Height());
    w->SetBounds(w->Left(), w->Top(), opened.Width() + 100, opened.Height() + 40);
    const int cw = w->ClientWidth(), ch = w->ClientHeight();
    EXPECT_EQ(w->PreviousButton()->Left(), 6);
    EXPECT_EQ(w->DoneButton()->Left(), cw - 64);
    // Next keeps its centre in proportion to the width: in the middle, give or take a pixel.
    EXPECT_LE(std::abs(w->NextButton()->Left() + 29 - cw / 2), 1);
    EXPECT_EQ(w->DoneButton()->Top(), ch - 44);
    EXPECT_EQ(w->StatusMemo()->Width(), cw - 12);
    EXPECT_EQ(w->StatusMemo()->Height(), 58 + 40);
    EXPECT_EQ(w->PopupStatus->Width(), cw);
}

// Hovering either twin lights both and shows one shared window. Its active state and the main
// window's decide the look: bright while the tool window is active, lit once the main window is.
TEST_F(Circles, TwinsLightTogetherAndShareOneWindow) {
    StartUp();
    auto* a = form->CTRPullHighlight0;
    auto* b = form->CTRPullHighlight1;
    Hover(b);
    EXPECT_TRUE(a->Hot());
    EXPECT_TRUE(b->Hot());
    EXPECT_EQ(PopupCount(), 1);
    // Either twin may hold the window, so the test takes whichever one built it.
    TPopupForm* w = b->Popup() ? b->Popup() : a->Popup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "Counter Pull Up/Down");
    // The window is active: both circles are bright.
    EXPECT_TRUE(w->Active());
    EXPECT_EQ(LookOf(a), Look::Bright);
    EXPECT_EQ(LookOf(b), Look::Bright);
    // The main window activated: both lit.
    Application->UserInput();
    form->PeerActivated(true);
    EXPECT_EQ(LookOf(a), Look::Lit);
    EXPECT_EQ(LookOf(b), Look::Lit);
    // Hovering the other twin builds nothing more.
    Hover(a);
    EXPECT_EQ(PopupCount(), 1);
    // Away from both: the window closes and both rest.
    Away();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(a->Hot());
    EXPECT_FALSE(b->Hot());
    EXPECT_EQ(LookOf(a), Look::Rest);
    EXPECT_EQ(LookOf(b), Look::Rest);
    // Entered again: the same window, shown where it was.
    Hover(a);
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_TRUE(w->Visible());
}

// The group's window built by one twin, entered through the other: leaving that twin into the
// window pins it by the marked notification to the builder, and leaving the window closes it.
TEST_F(Circles, LeavingIntoTheWindowFromTheTwinThatDidNotBuildIt) {
    StartUp();
    auto* builder = form->CTRPullHighlight0;
    auto* other = form->CTRPullHighlight1;
    // The fixed index path is checked by caption before anything depends on it, since the entry's
    // check mark follows the pin.
    TMenuItem* entry = form->MainMenu1->Items()->Items(1)->Items(2);
    ASSERT_EQ(entry->Caption(), "&Counter Pull Up/Down");
    Hover(builder);
    TPopupForm* w = builder->Popup();
    ASSERT_NE(w, nullptr);
    // Closed from its close box with the pointer still on the circle: the group rests.
    w->PeerCloseRequested();
    ASSERT_FALSE(w->Visible());
    ASSERT_FALSE(builder->Hot());

    // The other twin shows the builder's window rather than building one of its own. Reaching the
    // window then pins the builder, sets CloseOnLeave and checks the menu entry.
    Hover(other);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(other->Popup(), nullptr) << "the twin builds nothing";
    EXPECT_FALSE(builder->Pinned());
    IntoWindow(w);
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->CloseOnLeave);
    EXPECT_TRUE(builder->Pinned());
    EXPECT_TRUE(entry->Checked());
    EXPECT_TRUE(other->Hot());

    // With CloseOnLeave set, leaving the window closes it, clears the flag and the menu check, and
    // rests both twins.
    Away();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(w->CloseOnLeave);
    EXPECT_FALSE(entry->Checked());
    EXPECT_FALSE(builder->Hot());
    EXPECT_FALSE(other->Hot());
}

// The tour's first circle with a twin, before any window exists and after the other twin built
// the group's window: either way the group's one window opens pinned, and the tour's leaving
// (the pointer is on the photograph) does not close it.
class TourFromATwin : public Circles, public ::testing::WithParamInterface<bool> {};

// The parameter decides whether the other twin built the group's window beforehand and left it
// hidden. Either way the tour must reuse or build exactly one window and pin it.
TEST_P(TourFromATwin, OpensAndPinsTheGroupsOneWindow) {
    const bool builtByTheOther = GetParam();
    StartUp();
    auto* first = form->CTRPullHighlight1;
    auto* other = form->CTRPullHighlight0;
    if (builtByTheOther) {
        Hover(other);
        Away();
        ASSERT_NE(other->Popup(), nullptr);
        ASSERT_FALSE(other->Popup()->Visible());
    }
    // Puts the pointer on the photograph in both variants, so the tour starts from a leaving
    // pointer.
    Away();
    form->BoardImage1->SetFirst(first);
    // Perform delivers the tour message at once, so the window state can be checked on the next
    // line.
    form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
    TPopupForm* w = builtByTheOther ? other->Popup() : first->Popup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_TRUE(w->Visible());
    // The pin is read through the window's Circle, whichever twin built it. CloseOnLeave stays
    // false, so the pointer already on the photograph does not close it.
    EXPECT_TRUE(w->Circle->Pinned());
    EXPECT_FALSE(w->CloseOnLeave);
    EXPECT_TRUE(first->Hot());
    EXPECT_TRUE(other->Hot());
    EXPECT_TRUE(form->MainMenu1->Items()->Items(1)->Items(2)->Checked());
}

// The parameter becomes part of each test's name: ByTheOtherTwin or NotYet.
INSTANTIATE_TEST_SUITE_P(WindowBuiltBefore, TourFromATwin, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "ByTheOtherTwin" : "NotYet");
});

// An entry notification with a first argument of 1 lights only the circle it is sent to. An entry
// of 0 on a circle that is already hot is ignored.
TEST_F(Circles, AMarkedNotificationIsNotPassedOnAndAHotCircleIgnoresEntry) {
    StartUp();
    auto* a = form->CTRPullHighlight0;
    auto* b = form->CTRPullHighlight1;
    // Marked entry: a lights and its twin b stays dark.
    a->Perform(CM_MOUSEENTER, 1, 0);
    EXPECT_TRUE(a->Hot());
    EXPECT_FALSE(b->Hot());
    TPopupForm* w = a->Popup();
    ASSERT_NE(w, nullptr);
    // Hidden behind the circle's back: a hot circle entered again shows nothing.
    w->Hide();
    a->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(b->Hot());
}

// Moving from the circle into its window pins the circle and sets CloseOnLeave. Moving within the
// window keeps it open; leaving the window closes it and rests both twins.
TEST_F(Circles, PointerFromTheCircleIntoItsWindowKeepsItUntilItLeavesTheWindow) {
    StartUp();
    auto* c = form->CTRPullHighlight0;
    Hover(c);
    TPopupForm* w = c->Popup();
    ASSERT_NE(w, nullptr);
    IntoWindow(w);
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(w->CloseOnLeave);
    EXPECT_TRUE(c->Pinned());
    // Over the controls of the window it stays.
    MoveToScreen(form->CTRPullCombo->ClientToScreen({5, 5}));
    EXPECT_TRUE(w->Visible());
    // Out of the window: it closes, and the group rests.
    Away();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(w->CloseOnLeave);
    EXPECT_FALSE(form->CTRPullHighlight1->Hot());
}

// A click pins without CloseOnLeave, so leaving neither closes the window nor rests the circle.
// Only Done ends the pin, and the next hover is unpinned again.
TEST_F(Circles, AClickPinsTheWindowUntilDone) {
    StartUp();
    auto* c = form->VCCHighlight0;
    int clicks = 0;
    // Asserts from inside the handler that OnClick runs before the pin is set.
    c->OnClick = [&](TObject*) {
        ++clicks;
        EXPECT_FALSE(c->Pinned()) << "OnClick comes before the pin";
    };
    Hover(c);
    c->Click();
    EXPECT_EQ(clicks, 1);
    TPopupForm* w = c->Popup();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(c->Pinned());
    EXPECT_FALSE(w->CloseOnLeave);
    Away();
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(c->Hot());
    w->DoneButton()->Click();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(c->Hot());
    EXPECT_EQ(LookOf(c), Look::Rest);
    // Shown again, it is not pinned any more.
    Hover(c);
    EXPECT_FALSE(c->Pinned());
}

// After a close-box close, the circle is no longer hot although the pointer is still on it. A
// click reopens the same window pinned and lights the twin again.
TEST_F(Circles, AClickAfterTheWindowClosedUnderThePointerOpensItPinned) {
    StartUp();
    auto* c = form->CTRPullHighlight0;
    Hover(c);
    TPopupForm* w = form->CTRPullHighlight0->Popup();
    ASSERT_NE(w, nullptr);
    // Closed from its close box while the pointer stays on the circle.
    w->PeerCloseRequested();
    ASSERT_FALSE(w->Visible());
    ASSERT_FALSE(c->Hot());
    c->Click();
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(c->Pinned());
    EXPECT_TRUE(form->CTRPullHighlight1->Hot());
}

// Entered and clicked, so the window is pinned. The queue is drained before the key is pressed,
// then Esc must hide and unpin just as Done does.
TEST_F(Circles, EscInAToolWindowDoesWhatDoneDoes) {
    StartUp();
    auto* c = form->VCCHighlight0;
    c->Perform(CM_MOUSEENTER);
    c->Click();
    TPopupForm* w = c->Popup();
    ASSERT_NE(w, nullptr);
    ts::ProcessPendingMessages();
    ts::PressKey(w, TForm::VK_ESCAPE);
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(c->Hot());
    EXPECT_FALSE(c->Pinned() && w->Visible());
}

// A window moved by the user is shown again at the new place, not at the one computed from the
// picture's corner.
TEST_F(Circles, AMovedWindowReappearsWhereTheUserLeftIt) {
    StartUp();
    auto* c = form->DIOPullHighlight;
    Hover(c);
    TPopupForm* w = c->Popup();
    ASSERT_NE(w, nullptr);
    w->PeerMoved(300, 200);
    Away();
    ASSERT_FALSE(w->Visible());
    Hover(c);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Left(), 300);
    EXPECT_EQ(w->Top(), 200);
}

// Each circle's three images are the glow over the photograph beneath it, every pixel: as its
// first paint made them, and at twice the size for a screen that enlarges the window (the
// photograph enlarged pixel for pixel, the ring drawn at the image's own size).
TEST_F(Circles, ImagesAreTheGlowOverThePhotographAtEachScale) {
    // Expected images are rebuilt independently from the photograph's pixels and the shared glow
    // renderer, then compared byte for byte. Only the first three bytes of each pixel are
    // compared; the fourth is ignored.
    StartUp();
    TGraphic* photo = form->BoardImage1->Picture().Graphic();
    ASSERT_NE(photo, nullptr);
    // The photograph is read as 4 bytes per pixel at its own stride, which the offsets below
    // assume.
    TSurface px = photo->Pixels();
    for (int i = 0; i < 4; ++i) {
        auto* c = static_cast<TBoardHighlight*>(form->BoardImage1->Controls(i));
        ASSERT_TRUE(c->ImagesBuilt());
        for (const int scale : {1, 2}) {
            // Only filled at scale 2. At scale 1 the circle's stored images are used instead.
            TBitmap rest, bright, lit;
            if (scale > 1) c->GlowImages(scale, rest, bright, lit);
            const struct {
                const char* name;
                const TBitmap& image;
                bool whiteCore;
                float strength;
            } images[] = {
                {"rest", scale == 1 ? c->RestImage() : rest, false, c->RestStrength()},
                {"bright", scale == 1 ? c->BrightImage() : bright, true, c->BrightStrength()},
                {"lit", scale == 1 ? c->LitImage() : lit, false, c->LitStrength()},
            };
            const int w = c->Width() * scale, h = c->Height() * scale;
            for (const auto& image : images) {
                SCOPED_TRACE(::testing::Message()
                             << c->Name() << " " << image.name << " scale " << scale);
                // Sizes and offsets are computed in size_t, so width times height times 4 cannot
                // overflow int.
                std::vector<uint8_t> expect(static_cast<size_t>(w) * h * 4);
                // Nearest-neighbour enlargement: at scale 2, output columns 0 and 1 both read
                // photograph column c->Left(), and likewise for rows.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        std::memcpy(&expect[(static_cast<size_t>(y) * w + x) * 4],
                                    px.bits +
                                        static_cast<size_t>(c->Top() + y / scale) * px.strideBytes +
                                        static_cast<size_t>(c->Left() + x / scale) * 4,
                                    4);
                // The glow is drawn over the copied pixels with the circle's colour and this
                // image's strength. The white core is set only for the bright image.
                glow::RenderGlow(expect.data(), w * 4, w - 1, h - 1, image.whiteCore,
                                 c->GlowColor(), image.strength);
                ASSERT_EQ(image.image.Width(), w);
                ASSERT_EQ(image.image.Height(), h);
                int differing = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int k = 0; k < 3; ++k)
                            if (image.image.ScanLine(y)[x * 4 + k] !=
                                expect[(static_cast<size_t>(y) * w + x) * 4 + k])
                                ++differing;
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// ---------------------------------------------------------------- small pages

namespace {

// A board picture with circles built in code, on a shown form.
class OwnBoard : public ::testing::Test {
protected:
    // A plain 800 by 600 form with a 400 by 300 picture at (100,100). AutoSize and CenterOnForm
    // are off, so the picture keeps exactly the place set here.
    void SetUp() override {
        ts::InitTestApplication();
        ts::SetScreenSize(1024, 768);
        form = Application->CreateForm<TForm>();
        form->SetBounds(0, 0, 800, 600);
        board = new TBoardImage(form);
        board->SetName("Board");
        board->SetAutoSize(false);
        board->SetBounds(100, 100, 400, 300);
        board->CenterOnForm = false;
        board->SetParent(form);
    }
    void TearDown() override { ts::DoneTestApplication(); }
    // Owned by the form but parented to the picture, so the bounds given are in the picture's
    // coordinates.
    TBoardHighlight* Circle(const char* name, const char* title, TRect r) {
        auto* c = new TBoardHighlight(form);
        c->SetName(name);
        c->SetTitle(title);
        c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        c->SetParent(board);
        return c;
    }
    // Parented to the form, not the picture, so its bounds are in the form's client area.
    TRadioPanel* Panel(const char* name, TRect r) {
        auto* p = new TRadioPanel(form);
        p->SetName(name);
        p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        p->SetParent(form);
        return p;
    }
    // Circles and panels may be added before or after this call.
    void Show() {
        form->Show();
        ts::ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TBoardImage* board = nullptr;
};

} // namespace

// With no panel the window has its smallest size, an empty 58-high memo and the focus on Done. It
// opens 38 pixels below the picture's bottom, level with the picture's left edge.
TEST_F(OwnBoard, AWindowWithoutAPanelOpensBelowThePictureWithTheFocusOnDone) {
    auto* c = Circle("Info", "Info", Bounds(10, 10, 40, 40));
    Show();
    c->Perform(CM_MOUSEENTER);
    TPopupForm* w = c->Popup();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Width(), 194);
    EXPECT_EQ(w->Height(), 141);
    const TPoint corner = form->ClientToScreen({board->Left(), board->Top()});
    EXPECT_EQ(w->Left(), corner.X);
    EXPECT_EQ(w->Top(), corner.Y + board->Height() + 38);
    EXPECT_EQ(w->StatusMemo()->Height(), 58);
    EXPECT_TRUE(w->StatusMemo()->Lines.Items().empty());
    EXPECT_EQ(w->ActiveControl(), w->DoneButton());
}

// The expected left and top come either as fixed screen positions or as the panel's own page
// place, marked by FromPage.
TEST_F(OwnBoard, WindowsAreKeptOnTheScreenWithOneCorrectionPerAxis) {
    // A place on the screen, or the panel's own place mapped from the main window's client area.
    constexpr int FromPage = -100000;
    struct Case {
        TRect panel;
        int screenW, screenH;
        int left, top;
    } cases[] = {
        // Outer size: client (panel width, panel height + 58 + 51) plus the tool window's frame.
        {Bounds(-500, -500, 200, 60), 1024, 768, 0, 0}, // above and left of the screen
        {Bounds(900, 700, 200, 60), 1024, 768, 1024 - 208, 768 - 194},  // past both far edges
        {Bounds(100, 100, 1200, 60), 1024, 768, 1024 - 1208, FromPage}, // wider than the screen
    };
    ts::SetCursorPos(3000, 3000); // far from every window
    int i = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(i);
        ts::SetScreenSize(k.screenW, k.screenH);
        // Each pass adds new components to the same form, named apart by the index, with circles
        // placed 50 pixels apart.
        std::string n = "P" + std::to_string(i), t = "T" + std::to_string(i);
        auto* p = Panel(n.c_str(), k.panel);
        auto* c = Circle(("C" + n).c_str(), t.c_str(), Bounds(10 + 50 * i, 10, 40, 40));
        c->SetRadioPanel(p);
        // The form is shown once, after the first pair exists. Later pairs are added to a form
        // that is already shown.
        if (i == 0) Show();
        // The board picture has not moved since its first paint: the panel's own place.
        c->Perform(CM_MOUSEENTER);
        TPopupForm* w = c->Popup();
        ASSERT_NE(w, nullptr);
        const TPoint page = form->ClientToScreen({k.panel.Left, k.panel.Top});
        EXPECT_EQ(w->Left(), k.left == FromPage ? page.X : k.left);
        EXPECT_EQ(w->Top(), k.top == FromPage ? page.Y : k.top);
        // Leaving closes this window before the next case resizes the screen.
        c->Perform(CM_MOUSELEAVE);
        ++i;
    }
}

// A panel already used by a circle of another title is refused, and the refused circle keeps no
// panel. A circle with the same title may take it.
TEST_F(OwnBoard, APanelUsedByAnotherTitleIsRefusedAndTwinsMayShareIt) {
    auto* p = Panel("Shared", Bounds(0, 0, 100, 50));
    auto* a = Circle("A", "Alpha", Bounds(10, 10, 40, 40));
    auto* b = Circle("B", "Beta", Bounds(60, 10, 40, 40));
    auto* twin = Circle("A2", "Alpha", Bounds(110, 10, 40, 40));
    a->SetRadioPanel(p);
    b->SetRadioPanel(p);
    EXPECT_EQ(b->RadioPanel(), nullptr);
    EXPECT_TRUE(ts::MessageBoxes().empty()) << "outside a designer the refusal is silent";
    twin->SetRadioPanel(p);
    EXPECT_EQ(twin->RadioPanel(), p);

    // In a designer the refusal says why, and a changed panel offers to follow in the twins.
    board->SetDesigning(true);
    a->SetDesigning(true);
    b->SetRadioPanel(p);
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_EQ(ts::MessageBoxes()[0].text, "Shared has already been assigned to A.");
    EXPECT_EQ(ts::MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(ts::MessageBoxes()[0].flags & 0xF, MB_OK);
    ts::ClearMessageBoxes();
    auto* other = Panel("Other", Bounds(0, 100, 100, 50));
    // Answering No leaves the twin on its old panel.
    ts::AnswerMessageBoxes([](const ts::MessageBoxRecord&) { return IDNO; });
    a->SetRadioPanel(other);
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_EQ(ts::MessageBoxes()[0].text,
              "A's RadioPanel property changed. Synchronize linked component A2?");
    EXPECT_EQ(ts::MessageBoxes()[0].caption, "Confirm");
    EXPECT_EQ(ts::MessageBoxes()[0].flags & 0xF, MB_YESNO);
    EXPECT_EQ(twin->RadioPanel(), p);
    ts::AnswerMessageBoxes([](const ts::MessageBoxRecord&) { return IDYES; });
    // Set back to the shared panel first, so the next call is a real change. Answering Yes then
    // moves the twin along with it.
    a->SetRadioPanel(p);
    a->SetRadioPanel(other);
    EXPECT_EQ(twin->RadioPanel(), other);
}

// With CreatePopup off, entry and leave only light and rest the circle, and no window is ever
// built.
TEST_F(OwnBoard, ACircleWithoutAWindowLightsOnlyWhileThePointerIsOnIt) {
    auto* c = Circle("Lamp", "Lamp", Bounds(10, 10, 40, 40));
    c->CreatePopup = false;
    Show();
    c->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(c->Hot());
    EXPECT_EQ(c->Popup(), nullptr);
    c->Perform(CM_MOUSELEAVE);
    EXPECT_FALSE(c->Hot());
}

// A change of kind leaves already-built images alone: one sampled byte, of the pixel at column 4,
// row 15, stays the same after a repaint. A change of size rebuilds them at the new size.
TEST_F(OwnBoard, AResizedCircleGetsImagesOfItsNewSize) {
    auto* c = Circle("Ring", "Ring", Bounds(10, 10, 40, 30));
    Show();
    ASSERT_TRUE(c->ImagesBuilt());
    EXPECT_EQ(c->RestImage().Width(), 40);
    // The kind changes no image that is already built.
    uint8_t before = c->RestImage().ScanLine(15)[4 * 4 + 2];
    c->SetHighlightType(THighlightType::htOptions);
    form->Repaint();
    EXPECT_EQ(c->RestImage().ScanLine(15)[4 * 4 + 2], before);
    c->SetBounds(10, 10, 60, 50);
    form->Repaint();
    EXPECT_EQ(c->RestImage().Width(), 60);
    EXPECT_EQ(c->RestImage().Height(), 50);
}

// A panel that sets its own memo height and final anchors, through a real tool window: the
// memo, the window's height and the panel's behaviour on resizing all follow the panel.
TEST_F(OwnBoard, TheWindowTakesThePanelsMemoHeightAndFinalAnchors) {
    // For each case the window's client is the panel's width and the panel's height plus the
    // panel's memo height plus 51. The final anchors apply only once the panel is in the window;
    // on the page it keeps left and top.
    struct Case {
        int memoHeight;
        TAnchors anchors;
        TRect afterResize; // the panel, once the window is 100 wider and 40 higher
    } cases[] = {
        {40, akLeft | akTop | akRight | akBottom, Bounds(0, 0, 300, 100)},
        {90, akRight | akBottom, Bounds(100, 40, 200, 60)},
    };
    ts::SetCursorPos(3000, 3000); // far from every window
    Show();
    int i = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.memoHeight);
        std::string n = "P" + std::to_string(i);
        auto* p = Panel(n.c_str(), Bounds(20, 30, 200, 60));
        p->MemoHeight = k.memoHeight;
        p->SetFinalAnchors(k.anchors);
        EXPECT_EQ(p->Anchors(), akLeft | akTop) << "on the page the panel keeps left and top";
        auto* c = Circle(("C" + n).c_str(), ("T" + n).c_str(), Bounds(10 + 50 * i, 10, 40, 40));
        c->SetRadioPanel(p);
        c->Perform(CM_MOUSEENTER);
        TPopupForm* w = c->Popup();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ClientWidth(), 200);
        // Example with a memo height of 40: the client is 151 high and the memo spans 61 to 101,
        // 188 wide, which is the panel width less 12.
        EXPECT_EQ(w->ClientHeight(), 60 + k.memoHeight + 51);
        const int ch = w->ClientHeight();
        EXPECT_EQ(w->StatusMemo()->BoundsRect(),
                  Bounds(6, ch - 44 - 6 - k.memoHeight, 188, k.memoHeight));
        EXPECT_EQ(p->Anchors(), k.anchors);

        // Both growth sizes reach the layout: the panel follows its anchors, and the memo grows by
        // the whole 40.
        w->SetBounds(w->Left(), w->Top(), w->Width() + 100, w->Height() + 40);
        EXPECT_EQ(w->ClientHeight(), ch + 40);
        EXPECT_EQ(p->BoundsRect(), k.afterResize);
        EXPECT_EQ(w->StatusMemo()->Height(), k.memoHeight + 40);
        // Leaving closes this window before the next case adds its own panel and circle.
        c->Perform(CM_MOUSELEAVE);
        ++i;
    }
}
