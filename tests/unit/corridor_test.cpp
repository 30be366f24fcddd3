// The way from a circle to its tool window: a hand gliding from the circle towards the window
// keeps it open and pins it on arrival; leaving the way closes it; other paths that show or
// pin a window end the way.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/PopupForm.h"
#include "platform/TestSeams.h"
#include "tests/support/MainWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;
namespace ts = ui::testing;

TEST(CorridorShape, TheHullOfBothRectanglesGrownByTheTolerance) {
    // A circle at the left, a tall window to the right of it; both grown by 8 the hull runs
    // from (-8,92) to (192,-8) along the top and from (-8,148) to (192,308) along the bottom.
    ASSERT_EQ(CorridorTolerance, 8);
    const TRect circle = Bounds(0, 100, 40, 40), window = Bounds(200, 0, 100, 300);
    struct Case {
        TPoint p;
        bool inside;
    } cases[] = {
        {{20, 120}, true},   {{120, 120}, true},  {{250, 150}, true},  // circle, gap, window
        {{-8, 120}, true},   {{-9, 120}, false},                       // left edge
        {{308, 150}, true},  {{309, 150}, false},                      // right edge
        {{250, -8}, true},   {{250, -9}, false},                       // top edge
        {{92, 42}, true},    {{92, 41}, false},                        // upper slope
        {{120, 250}, true},  {{120, 251}, false},                      // lower slope
        {{-8, 92}, true},    {{-9, 91}, false},   {{45, 60}, false},   // circle's corner
        {{190, -20}, false}, {{100, 300}, false}, {{-30, 200}, false}, // well outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.X) + "," + std::to_string(c.p.Y));
        EXPECT_EQ(InCorridor(circle, window, c.p), c.inside);
        // The hull does not depend on which rectangle is which.
        EXPECT_EQ(InCorridor(window, circle, c.p), c.inside);
    }
}

namespace {

class Corridor : public ::testing::Test {
public:
    void SetUp() override {
        form = ts::CreateMainWindow();
        ts::SetCursorPos(5000, 5000);
        ts::ShowUntilIdle(form);
        ts::ProcessPendingMessages();
    }
    void TearDown() override { ts::DoneTestApplication(); }

    void MoveTo(TPoint p) {
        at = p;
        ts::SetCursorPos(p.X, p.Y);
        Application->TrackMouse();
    }
    static TPoint Centre(const TRect& r) {
        return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }
    // Onto the circle, as a hand arrives there: the window opens.
    TPopupForm* Hover(TBoardHighlight* c) {
        MoveTo(Centre(c->ScreenBounds()));
        return c->GroupWindow();
    }
    // Glides from where the pointer is to `to` in steps of 10 pixels, bending sideways by up to
    // `bend` pixels halfway; `during` is asked after every step and the glide stops when it
    // says so.
    template <typename F> void Glide(TPoint to, int bend, F during) {
        const TPoint from = at;
        const double dx = to.X - from.X, dy = to.Y - from.Y;
        const double length = std::hypot(dx, dy);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 10)));
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double side = bend * std::sin(t * M_PI);
            MoveTo({static_cast<int>(std::lround(from.X + dx * t - dy / length * side)),
                    static_cast<int>(std::lround(from.Y + dy * t + dx / length * side))});
            if (!during()) return;
        }
    }
    void Glide(TPoint to, int bend = 0) {
        Glide(to, bend, [] { return true; });
    }
    // Glides towards `to` and checks that `w` stays open all the way: not even closed and
    // shown again within one step.
    void GlideKeepingOpen(TPoint to, TPopupForm* w, int bend = 0) {
        int closedAt = -1, step = 0;
        auto close = w->OnClose;
        w->OnClose = [&](TObject* sender, TCloseAction& action) {
            if (closedAt < 0) closedAt = step;
            close(sender, action);
        };
        Glide(to, bend, [&] {
            ++step;
            return true;
        });
        w->OnClose = close;
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(closedAt, -1) << "closed at step " << closedAt << " of " << step;
    }
    // Halfway from the pointer to the window's edge, on the straight line to its centre.
    TPoint OnTheWay(TPopupForm* w) const {
        const TPoint to = Centre(w->ShownRect());
        double t = 0;
        while (t < 1 && !w->ShownRect().Contains({static_cast<int>(at.X + (to.X - at.X) * t),
                                                  static_cast<int>(at.Y + (to.Y - at.Y) * t)}))
            t += 0.01;
        return {static_cast<int>(at.X + (to.X - at.X) * t / 2),
                static_cast<int>(at.Y + (to.Y - at.Y) * t / 2)};
    }
    TMenuItem* Entry(TBoardHighlight* c) {
        TMenuItem* settings = form->MainMenu1->Items()->Items(1);
        for (int i = 0; i < settings->Count(); ++i)
            if (settings->Items(i)->Caption() == c->Title()) return settings->Items(i);
        return nullptr;
    }
    std::vector<TBoardHighlight*> Group(TBoardHighlight* c) {
        if (c == form->CTRPullHighlight0 || c == form->CTRPullHighlight1)
            return {form->CTRPullHighlight0, form->CTRPullHighlight1};
        return {c};
    }
    void ExpectClosedAndAtRest(TBoardHighlight* c, TPopupForm* w) {
        EXPECT_FALSE(w->Visible());
        EXPECT_FALSE(Entry(c)->Checked());
        for (TBoardHighlight* g : Group(c)) {
            EXPECT_FALSE(g->Hot()) << g->Name();
            EXPECT_EQ(&g->CurrentImage(), &g->RestImage()) << g->Name();
        }
        EXPECT_TRUE(Application->PointerFollowers().empty());
    }
    void ExpectPinnedByArrival(TBoardHighlight* c, TPopupForm* w) {
        EXPECT_TRUE(w->Visible());
        EXPECT_TRUE(w->Circle->Pinned());
        EXPECT_TRUE(w->CloseOnLeave);
        EXPECT_TRUE(Entry(c)->Checked());
        for (TBoardHighlight* g : Group(c))
            EXPECT_TRUE(g->Hot()) << g->Name();
        EXPECT_TRUE(Application->PointerFollowers().empty());
    }
    std::vector<TBoardHighlight*> Circles() {
        return {form->VCCHighlight0, form->DIOPullHighlight, form->CTRPullHighlight0,
                form->CTRPullHighlight1};
    }

    TMainForm* form = nullptr;
    TPoint at{5000, 5000};
};

} // namespace

TEST_F(Corridor, FromEachCircleAGlideReachesTheWindowAndPinsIt) {
    for (TBoardHighlight* c : Circles())
        for (int bend : {0, 12, -12}) {
            SCOPED_TRACE(c->Name() + " bending " + std::to_string(bend));
            TPopupForm* w = Hover(c);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->Visible());
            ASSERT_FALSE(w->Circle->Pinned());
            GlideKeepingOpen(Centre(w->ShownRect()), w, bend);
            ExpectPinnedByArrival(c, w);
            // Working in the window keeps it; leaving it closes it.
            GlideKeepingOpen({w->ShownRect().Left + 20, w->ShownRect().Bottom - 10}, w);
            MoveTo({w->ShownRect().Left - 30, w->ShownRect().Bottom + 30});
            ExpectClosedAndAtRest(c, w);
            MoveTo({5000, 5000});
        }
}

TEST_F(Corridor, AGlideAwayFromTheWindowClosesIt) {
    // Straight away from the window for 40 pixels, and turned 60 degrees to either side of that
    // for 60 pixels: each leaves the way to the window.
    struct Way {
        double turn;
        int length;
    } ways[] = {{0, 40}, {60, 60}, {-60, 60}};
    for (TBoardHighlight* c : Circles())
        for (const auto& way : ways) {
            SCOPED_TRACE(c->Name() + " turned " + std::to_string(way.turn));
            TPopupForm* w = Hover(c);
            ASSERT_NE(w, nullptr);
            const TPoint from = at, to = Centre(w->ShownRect());
            const double a = std::atan2(from.Y - to.Y, from.X - to.X) + way.turn * M_PI / 180;
            Glide({from.X + static_cast<int>(std::lround(way.length * std::cos(a))),
                   from.Y + static_cast<int>(std::lround(way.length * std::sin(a)))});
            ExpectClosedAndAtRest(c, w);
            MoveTo({5000, 5000});
        }
}

TEST_F(Corridor, BackOnTheCircleOrATwinTheGroupIsEnteredAgain) {
    auto* a = form->CTRPullHighlight0;
    auto* b = form->CTRPullHighlight1;
    TPopupForm* w = Hover(a);
    ASSERT_NE(w, nullptr);
    const TPoint onA = at, onB = Centre(b->ScreenBounds());
    // Halfway to the window and back onto the circle: nothing closed, nothing reopened.
    GlideKeepingOpen(OnTheWay(w), w);
    EXPECT_TRUE(a->HoldsCorridor());
    GlideKeepingOpen(onA, w);
    EXPECT_FALSE(w->Circle->Pinned());
    EXPECT_TRUE(Application->PointerFollowers().empty());
    // Over the twin and from there down into the window: the twin's way leads there too.
    GlideKeepingOpen(onB, w);
    EXPECT_TRUE(b->Hot());
    GlideKeepingOpen(Centre(w->ShownRect()), w, 8);
    ExpectPinnedByArrival(a, w);
    // One window for the group all along.
    EXPECT_EQ(a->Popup() ? a->Popup() : b->Popup(), w);
    EXPECT_FALSE(a->Popup() && b->Popup());
}

TEST_F(Corridor, TheWayEndsWhenAnotherWindowIsShownOrTheWindowIsClosed) {
    struct Case {
        const char* what;
        TBoardHighlight* TMainForm::*from;
        TBoardHighlight* TMainForm::*shown; // the window open afterwards, or none
        std::function<void(Corridor&, TPopupForm*)> act;
    } cases[] = {
        {"another circle's menu entry", &TMainForm::VCCHighlight0, &TMainForm::DIOPullHighlight,
         [](Corridor& t, TPopupForm*) { t.Entry(t.form->DIOPullHighlight)->Click(); }},
        {"the tour", &TMainForm::DIOPullHighlight, &TMainForm::VCCHighlight0,
         [](Corridor& t, TPopupForm*) { t.form->BoardImage1->Perform(WM_STARTTOUR, 0, 0); }},
        {"Esc in the window", &TMainForm::VCCHighlight0, nullptr,
         [](Corridor&, TPopupForm* w) { ts::PressKey(w, TForm::VK_ESCAPE); }},
        {"another circle entered on the way", &TMainForm::CTRPullHighlight1,
         &TMainForm::VCCHighlight0,
         [](Corridor& t, TPopupForm*) { t.MoveTo(Centre(t.form->VCCHighlight0->ScreenBounds())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBoardHighlight* from = form->*c.from;
        TPopupForm* w = Hover(from);
        ASSERT_NE(w, nullptr);
        const TPoint target = Centre(w->ShownRect());
        GlideKeepingOpen(OnTheWay(w), w);
        ASSERT_FALSE(Application->PointerFollowers().empty());
        c.act(*this, w);
        EXPECT_FALSE(w->Visible());
        EXPECT_FALSE(Entry(from)->Checked());
        for (TBoardHighlight* g : Group(from))
            EXPECT_FALSE(g->Hot()) << g->Name();
        EXPECT_TRUE(Application->PointerFollowers().empty());
        if (c.shown) {
            TBoardHighlight* other = form->*c.shown;
            ASSERT_NE(other->GroupWindow(), nullptr);
            EXPECT_TRUE(other->GroupWindow()->Visible());
        }
        // Going on to where the window was opens nothing again.
        if (!c.shown) {
            Glide(target);
            EXPECT_FALSE(w->Visible());
        }
        // Every window closed for the next case, the pointer away.
        for (TForm* f : Application->Forms())
            if (auto* p = dynamic_cast<TPopupForm*>(f); p && p->Visible()) p->Close();
        MoveTo({5000, 5000});
    }
}
