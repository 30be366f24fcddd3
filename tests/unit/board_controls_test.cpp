// The board guide controls on their own: jumper drawing, option panel and board picture.
#include "controls/BoardImage.h"
#include "controls/RadioPanel.h"
#include "controls/ThreeJumper.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"
#include "platform/jpeg/JpegDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Paints a windowed control and its graphic children into an off-screen bitmap, as a paint pass
// of its peer would.
void PaintInto(TWinControl& w, TBitmap& bmp) {
    bmp.SetSize(w.Width(), w.Height());
    TCanvas canvas(bmp.Surface());
    w.PaintWindow(canvas, w.ClientRect());
}

uint32_t At(const TBitmap& bmp, int x, int y) {
    const uint8_t* p = bmp.ScanLine(y) + x * 4;
    return RGB(p[2], p[1], p[0]);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override { ui::testing::InitTestApplication(); }
    void TearDown() override { ui::testing::DoneTestApplication(); }
};

// ---------------------------------------------------------------- jumper

TEST_F(Controls, NewJumperIsAnOpenYellowPinnedGreyHeader) {
    TRadioPanel panel(nullptr);
    auto* j = new TThreeJumper(&panel);
    j->SetParent(&panel);
    EXPECT_EQ(j->Width(), 43);
    EXPECT_EQ(j->Height(), 18);
    EXPECT_EQ(j->JumperState(), TJumperState::jsOpen);
    EXPECT_TRUE(j->AllowOpen());
    EXPECT_EQ(j->BorderStyle(), TBorderStyle::bsSingle);
    TBitmap bmp;
    PaintInto(panel, bmp);
    uint32_t face = ColorToRGB(panel.Color());
    EXPECT_EQ(At(bmp, 0, 0), face);                // background corner
    EXPECT_EQ(At(bmp, 42, 17), face);              // the box excludes right and bottom
    EXPECT_EQ(At(bmp, 21, 1), RGB(0, 0, 0));       // base outline, top edge
    EXPECT_EQ(At(bmp, 15, 9), ColorToRGB(clGray)); // base between the pins
    for (int cx : {10, 21, 33})
        EXPECT_EQ(At(bmp, cx, 9), ColorToRGB(clYellow)) << cx;
}

TEST_F(Controls, JumperWorkedExampleBlocks) {
    struct Case {
        TJumperState state;
        int blockLeft, blockRight; // outline columns of the block
    } cases[] = {{TJumperState::jsLeft, 0, 26}, {TJumperState::jsRight, 15, 42}};
    for (const auto& c : cases) {
        TRadioPanel panel(nullptr);
        panel.SetColor(0x00C08040);
        auto* j = new TThreeJumper(&panel);
        j->SetParent(&panel);
        j->SetJumperState(c.state);
        TBitmap bmp;
        PaintInto(panel, bmp);
        for (int y : {0, 17}) {
            EXPECT_EQ(At(bmp, c.blockLeft, y), RGB(0, 0, 0));
            EXPECT_EQ(At(bmp, c.blockRight, y), RGB(0, 0, 0));
        }
        // Inside the block, away from the pins: the jumper colour (maroon).
        int inside = (c.blockLeft + c.blockRight) / 2;
        EXPECT_EQ(At(bmp, inside, 2), ColorToRGB(clMaroon));
        // The pins lie over the block; all three stay yellow.
        for (int cx : {10, 21, 33})
            EXPECT_EQ(At(bmp, cx, 9), ColorToRGB(clYellow));
        // Outside the block the panel's colour shows at the corners.
        int outside = c.state == TJumperState::jsLeft ? 42 : 0;
        EXPECT_EQ(At(bmp, outside, 0), ColorToRGB(0x00C08040));
    }
}

// An option panel derived from TRadioPanel that keeps its ClassName: by its name it is an option
// panel, by its class it is not.
class TDerivedPanel : public TRadioPanel {
public:
    using TRadioPanel::TRadioPanel;
};

TEST_F(Controls, JumperBackgroundIsThePanelColourOnlyOnAnOptionPanel) {
    TPanel plain(nullptr);
    TDerivedPanel derived(nullptr);
    ASSERT_EQ(derived.ClassName(), "TRadioPanel");
    TRadioPanel own(nullptr);
    struct Case {
        TCustomPanel* parent;
        uint32_t background;
    } cases[] = {{&plain, ColorToRGB(clBtnFace)},
                 {&derived, ColorToRGB(clBtnFace)},
                 {&own, ColorToRGB(0x00123456)}};
    for (const auto& c : cases) {
        c.parent->SetColor(0x00123456);
        auto* j = new TThreeJumper(c.parent);
        j->SetParent(c.parent);
        TBitmap bmp;
        PaintInto(*c.parent, bmp);
        EXPECT_EQ(At(bmp, 0, 0), c.background) << typeid(*c.parent).name();
    }
}

TEST(IsExactly, ComparesTheDynamicClassNotTheName) {
    TRadioPanel own(nullptr);
    TDerivedPanel derived(nullptr);
    EXPECT_TRUE(IsExactly<TRadioPanel>(&own));
    EXPECT_FALSE(IsExactly<TRadioPanel>(&derived));
    EXPECT_TRUE(IsExactly<TDerivedPanel>(&derived));
    EXPECT_FALSE(IsExactly<TCustomPanel>(&own));
    EXPECT_FALSE(IsExactly<TRadioPanel>(nullptr));
}

TEST_F(Controls, JumperWithoutBorderHasNoVisibleBaseOutline) {
    TRadioPanel panel(nullptr);
    auto* j = new TThreeJumper(&panel);
    j->SetParent(&panel);
    j->SetBorderStyle(TBorderStyle::bsNone);
    j->SetJumperState(TJumperState::jsLeft);
    TBitmap bmp;
    PaintInto(panel, bmp);
    EXPECT_EQ(At(bmp, 34, 1), ColorToRGB(clGray)); // base edge in the base colour
    EXPECT_EQ(At(bmp, 0, 0), RGB(0, 0, 0));        // the block keeps its black outline
}

TEST_F(Controls, JumperOrientationsTurnThePicture) {
    // Each orientation against otUp: where the pixel of the block at (24, 2) lands.
    struct Case {
        TOrientationType o;
        int w, h, x, y;
    } cases[] = {{TOrientationType::otUp, 43, 18, 24, 2},
                 {TOrientationType::otDown, 43, 18, 42 - 24, 17 - 2},
                 {TOrientationType::otLeft, 18, 43, 2, 42 - 24},
                 {TOrientationType::otRight, 18, 43, 17 - 2, 24}};
    for (const auto& c : cases) {
        TRadioPanel panel(nullptr);
        auto* j = new TThreeJumper(&panel);
        j->SetParent(&panel);
        j->SetJumperState(TJumperState::jsLeft);
        if (c.w != 43) j->SetBounds(0, 0, c.w, c.h); // loaded as stored: sized for its group
        j->SetOrientation(c.o);
        TBitmap bmp;
        PaintInto(panel, bmp);
        EXPECT_EQ(j->Width(), c.w);
        EXPECT_EQ(j->OutputBitmap().Width(), c.w);
        EXPECT_EQ(At(bmp, c.x, c.y), ColorToRGB(clMaroon)) << static_cast<int>(c.o);
    }
}

// The picture a jumper must show, composed here from the drawing's own rules: the geometry, the
// base, the block and the pins drawn wide and low, then turned pixel by pixel.
namespace {

struct JumperGeometry {
    int p, a, d, cy, cx, g;
};

JumperGeometry GeometryFor(int W, int H) {
    // Round: to the nearest integer, an exact half to the even neighbour (the default mode).
    int p = static_cast<int>(std::lrint((W - 2) / 4.5));
    int d = std::min(p / 3, static_cast<int>(std::lrint((H - 2) / 4.0)));
    return {p, p + 1, d, H / 2, W / 2, W / 2 - (p + 1) + 2};
}

// One pixel per entry, row by row, as At() reads them.
using Picture = std::vector<uint32_t>;

Picture ExpectedJumper(int W, int H, TJumperState state, TOrientationType o, TColor back) {
    const JumperGeometry k = GeometryFor(W, H);
    TBitmap up;
    up.SetSize(W, H);
    TCanvas& c = up.Canvas();
    c.Brush = {back, TBrushStyle::bsSolid};
    c.Pen = {back, TPenStyle::psSolid, 1};
    c.Rectangle(0, 0, W, H);
    c.Brush = {clGray, TBrushStyle::bsSolid};
    c.Pen = {clBlack, TPenStyle::psSolid, 1};
    c.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);
    c.Brush = {clMaroon, TBrushStyle::bsSolid};
    if (state == TJumperState::jsLeft) c.Rectangle(0, 0, k.cx + k.g / 2, H);
    if (state == TJumperState::jsRight) c.Rectangle(k.cx - k.g / 2, 0, W, H);
    c.Pen.Style = TPenStyle::psClear;
    c.Brush = {clYellow, TBrushStyle::bsSolid};
    for (int x : {k.a, k.cx, W - k.a})
        c.Ellipse(x - k.d, k.cy - k.d, x + k.d, k.cy + k.d);

    const bool horizontal = o == TOrientationType::otUp || o == TOrientationType::otDown;
    const int outW = horizontal ? W : H;
    Picture out(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int ox = x, oy = y;
            if (o == TOrientationType::otDown) ox = W - 1 - x, oy = H - 1 - y;
            if (o == TOrientationType::otLeft) ox = y, oy = W - 1 - x;
            if (o == TOrientationType::otRight) ox = H - 1 - y, oy = x;
            out[static_cast<size_t>(oy) * outW + ox] = At(up, x, y);
        }
    return out;
}

// The jumper's area of a painted panel; the number of differing pixels and the first of them.
std::string Differences(const TBitmap& painted, const TControl& j, const Picture& expected) {
    int differing = 0;
    std::string first;
    for (int y = 0; y < j.Height(); ++y)
        for (int x = 0; x < j.Width(); ++x) {
            uint32_t want = expected[static_cast<size_t>(y) * j.Width() + x];
            uint32_t got = At(painted, j.Left() + x, j.Top() + y);
            if (got == want) continue;
            if (differing++ == 0) {
                std::ostringstream s;
                s << " first at " << x << "," << y << ": " << std::hex << got << " instead of "
                  << want;
                first = s.str();
            }
        }
    return differing ? std::to_string(differing) + " pixels differ;" + first : "";
}

const char* NameOf(TOrientationType o) {
    switch (o) {
    case TOrientationType::otUp:
        return "otUp";
    case TOrientationType::otDown:
        return "otDown";
    case TOrientationType::otLeft:
        return "otLeft";
    case TOrientationType::otRight:
        return "otRight";
    }
    return "?";
}

} // namespace

// Every orientation in every state, the whole picture: a turn that is missing, mirrored or the
// wrong way round shows somewhere even where the block covers the same pixels.
TEST_F(Controls, JumperPicturesInEveryOrientationAndState) {
    const TColor back = 0x00C08040;
    for (TOrientationType o : {TOrientationType::otUp, TOrientationType::otDown,
                               TOrientationType::otLeft, TOrientationType::otRight})
        for (TJumperState s : {TJumperState::jsOpen, TJumperState::jsLeft, TJumperState::jsRight}) {
            SCOPED_TRACE(std::string(NameOf(o)) + " state " + std::to_string(static_cast<int>(s)));
            const bool horizontal = o == TOrientationType::otUp || o == TOrientationType::otDown;
            TRadioPanel panel(nullptr);
            panel.SetColor(back);
            panel.SetBounds(0, 0, 60, 60);
            auto* j = new TThreeJumper(&panel);
            j->SetParent(&panel);
            // As loaded from a page: sized for its group before the first paint.
            j->SetBounds(5, 7, horizontal ? 43 : 18, horizontal ? 18 : 43);
            j->SetOrientation(o);
            j->SetJumperState(s);
            TBitmap bmp;
            PaintInto(panel, bmp);
            ASSERT_EQ(j->Width(), horizontal ? 43 : 18);
            EXPECT_EQ(Differences(bmp, *j, ExpectedJumper(43, 18, s, o, ColorToRGB(back))), "");
        }
}

// The geometry at sizes where each bound of the pin radius decides, and at an exact half of the
// height's share, which rounds to the even neighbour.
TEST_F(Controls, JumperGeometryAcrossSizes) {
    struct Case {
        int w, h;
        int p, d; // worked out by hand
        const char* why;
    } cases[] = {
        {43, 18, 9, 3, "the page's size: p div 3 (3) is below Round(16 / 4) = 4"},
        {90, 30, 20, 6, "p div 3 (6) is below Round(28 / 4) = 7"},
        {60, 14, 13, 3, "Round(12 / 4) = 3 is below p div 3 (4)"},
        {43, 12, 9, 2, "exact half: Round(10 / 4 = 2.5) = 2, not 3"},
        {70, 20, 15, 4, "exact half: Round(18 / 4 = 4.5) = 4, not 5"},
        {44, 19, 9, 3, "odd sizes: the centres truncate"},
    };
    const TColor back = 0x00406080;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + c.why);
        ASSERT_EQ(GeometryFor(c.w, c.h).p, c.p);
        ASSERT_EQ(GeometryFor(c.w, c.h).d, c.d);
        for (TJumperState s : {TJumperState::jsLeft, TJumperState::jsRight}) {
            TRadioPanel panel(nullptr);
            panel.SetColor(back);
            panel.SetBounds(0, 0, 100, 40);
            auto* j = new TThreeJumper(&panel);
            j->SetParent(&panel);
            j->SetBounds(2, 3, c.w, c.h);
            j->SetJumperState(s);
            TBitmap bmp;
            PaintInto(panel, bmp);
            EXPECT_EQ(
                Differences(bmp, *j,
                            ExpectedJumper(c.w, c.h, s, TOrientationType::otUp, ColorToRGB(back))),
                "")
                << "state " << static_cast<int>(s);
        }
    }
}

TEST_F(Controls, TurningAPaintedJumperAcrossGroupsSwapsItsSize) {
    TRadioPanel panel(nullptr);
    auto* j = new TThreeJumper(&panel);
    j->SetParent(&panel);
    TBitmap bmp;
    PaintInto(panel, bmp);
    j->SetOrientation(TOrientationType::otDown);
    PaintInto(panel, bmp);
    EXPECT_EQ(j->Width(), 43);
    j->SetOrientation(TOrientationType::otLeft);
    EXPECT_TRUE(j->SwapPending());
    PaintInto(panel, bmp);
    EXPECT_FALSE(j->SwapPending());
    EXPECT_EQ(j->Width(), 18);
    EXPECT_EQ(j->Height(), 43);
}

TEST_F(Controls, JumperClicksCycleByAllowOpen) {
    TJumperState open = TJumperState::jsOpen, left = TJumperState::jsLeft,
                 right = TJumperState::jsRight;
    struct Case {
        bool allowOpen;
        std::vector<TJumperState> sequence;
    } cases[] = {{true, {left, right, open, left}},
                 // Not allowed open: the open start has already moved to the left.
                 {false, {right, left, right, left}}};
    for (const auto& c : cases) {
        TThreeJumper j(nullptr);
        j.SetAllowOpen(c.allowOpen);
        std::vector<TJumperState> seen;
        int events = 0;
        j.OnClick = [&](TObject* s) {
            ++events;
            seen.push_back(static_cast<TThreeJumper*>(s)->JumperState()); // already advanced
        };
        for (size_t i = 0; i < c.sequence.size(); ++i)
            j.Click();
        EXPECT_EQ(seen, c.sequence);
        EXPECT_EQ(events, static_cast<int>(c.sequence.size()));
    }
}

TEST_F(Controls, JumperStateRulesAndNoEventFromCode) {
    TThreeJumper j(nullptr);
    int events = 0;
    j.OnClick = [&](TObject*) { ++events; };
    j.SetAllowOpen(false); // was open: moves to the left
    EXPECT_EQ(j.JumperState(), TJumperState::jsLeft);
    j.SetJumperState(TJumperState::jsOpen);
    EXPECT_EQ(j.JumperState(), TJumperState::jsLeft);
    j.SetJumperState(TJumperState::jsRight);
    EXPECT_EQ(j.JumperState(), TJumperState::jsRight);
    EXPECT_EQ(events, 0);
}

TEST_F(Controls, DoubleClickOnAJumperAdvancesItOnce) {
    TRadioPanel panel(nullptr);
    auto* j = new TThreeJumper(&panel);
    j->SetParent(&panel);
    j->SetBounds(10, 10, 43, 18);
    TPoint p{20, 15};
    panel.PeerMouse(WM_LBUTTONDOWN, p);
    panel.PeerMouse(WM_LBUTTONUP, p);
    panel.PeerMouse(WM_LBUTTONDBLCLK, p);
    panel.PeerMouse(WM_LBUTTONUP, p);
    EXPECT_EQ(j->JumperState(), TJumperState::jsLeft);
}

TEST_F(Controls, JumperLoadedWithoutStateButNotAllowedOpenStartsLeft) {
    class TJumperForm : public TForm {
        UI_CLASS(TMainForm)
    public:
        using TForm::TForm;
    };
    RegisterStandardClasses();
    RegisterThreeJumperClass();
    RegisterRadioPanelClass();
    ClassRegistry::Get().Register("TMainForm", "TForm", nullptr);
    TJumperForm form(nullptr);
    LoadPageText(form,
                 "object F: TMainForm\n"
                 "  object P: TRadioPanel\n"
                 "    object J: TThreeJumper\n"
                 "      AllowOpen = False\n"
                 "    end\n"
                 "  end\n"
                 "end\n",
                 "test page");
    auto* j = dynamic_cast<TThreeJumper*>(form.FindComponent("J"));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->JumperState(), TJumperState::jsLeft);
    auto* p = dynamic_cast<TRadioPanel*>(form.FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(p->BevelOuter(), TBevelCut::bvNone);
}

// ---------------------------------------------------------------- option panel

TEST_F(Controls, NewOptionPanel) {
    TRadioPanel p(nullptr);
    EXPECT_EQ(p.Width(), 194);
    EXPECT_EQ(p.Height(), 100);
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(p.BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(p.Anchors(), akLeft | akTop);
    EXPECT_EQ(p.FinalAnchors(), akLeft | akTop);
    EXPECT_EQ(p.MemoHeight, 58);
    EXPECT_FALSE(p.RadioEnabled);
    EXPECT_EQ(p.Lines().Count(), 0);
}

TEST_F(Controls, FinalAnchorsApplyOnlyInTheToolWindow) {
    TRadioPanel p(nullptr);
    p.SetFinalAnchors(akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(p.Anchors(), akLeft | akTop);
    p.InPopup = true;
    p.SetFinalAnchors(akLeft | akRight);
    EXPECT_EQ(p.Anchors(), akLeft | akRight);
    EXPECT_EQ(p.FinalAnchors(), akLeft | akRight);
}

// The tool window's memo belongs to the tool window; the panel only points at it.
TEST_F(Controls, OptionPanelForgetsItsMemoWhenTheMemoGoes) {
    TRadioPanel p(nullptr);
    auto* memo = new TMemo(nullptr);
    p.SetPopupMemo(memo);
    EXPECT_EQ(p.PopupMemo(), memo);
    delete memo;
    EXPECT_EQ(p.PopupMemo(), nullptr);

    // The panel going first leaves nothing behind in the memo.
    auto* panel = new TRadioPanel(nullptr);
    TMemo other(nullptr);
    panel->SetPopupMemo(&other);
    delete panel;
}

TEST_F(Controls, OptionPanelLinesAreACopy) {
    TStrings source;
    source.Add("one");
    TRadioPanel p(nullptr);
    p.SetLines(source);
    source.Add("two");
    EXPECT_EQ(p.Lines().Count(), 1);
}

// ---------------------------------------------------------------- board picture

TEST_F(Controls, NewBoardPicture) {
    TBoardImage b(nullptr);
    EXPECT_EQ(b.Width(), 105);
    EXPECT_EQ(b.Height(), 105);
    EXPECT_DOUBLE_EQ(b.AspectRatio(), 1.0);
    EXPECT_TRUE(b.AutoSize());
    EXPECT_TRUE(b.Scale());
    EXPECT_TRUE(b.CenterOnForm);
    EXPECT_EQ(b.Picture().Graphic(), nullptr);
    // A panel, so opaque from the start; with nothing to show it paints its own colour.
    EXPECT_TRUE(b.Opaque());
    b.SetAutoSize(false);
    b.CenterOnForm = false;
    b.SetColor(0x00336699);
    TBitmap bmp;
    PaintInto(b, bmp);
    for (TPoint p : {TPoint{0, 0}, TPoint{52, 52}, TPoint{104, 104}})
        EXPECT_EQ(At(bmp, p.X, p.Y), ColorToRGB(0x00336699)) << p.X << "," << p.Y;
}

TEST_F(Controls, BoardPictureForgetsItsMenuWhenTheMenuGoes) {
    TBoardImage b(nullptr);
    auto* menu = new TMainMenu(nullptr);
    b.SetMenu(menu);
    EXPECT_EQ(b.Menu(), menu);
    delete menu;
    EXPECT_EQ(b.Menu(), nullptr);

    // Replacing the menu stops watching the old one; the board going first leaves nothing behind.
    TMainMenu first(nullptr), second(nullptr);
    auto* board = new TBoardImage(nullptr);
    board->SetMenu(&first);
    board->SetMenu(&second);
    EXPECT_EQ(board->Menu(), &second);
    delete board;
}

TEST_F(Controls, LoadingThePhotographSetsAspectAndAutoSize) {
    for (bool autoSize : {true, false}) {
        TBoardImage b(nullptr);
        b.SetBounds(7, 9, 105, 105);
        b.SetAutoSize(autoSize);
        b.Picture().LoadFromResource("card.jpg");
        EXPECT_NEAR(b.AspectRatio(), 418.0 / 600.0, 1e-12);
        EXPECT_EQ(b.BoundsRect(), autoSize ? Bounds(7, 9, 600, 418) : Bounds(7, 9, 105, 105));
    }
}

TEST_F(Controls, DestinationRectangle) {
    TBoardImage b(nullptr);
    b.SetAutoSize(false);
    b.SetBounds(0, 0, 400, 300);
    b.Picture().LoadFromResource("card.jpg");
    EXPECT_EQ(b.DestinationRect(), Bounds(0, 0, 600, 418));
    b.SetCenter(true);
    EXPECT_EQ(b.DestinationRect(), Bounds(-100, -59, 600, 418));
    b.SetStretch(true);
    EXPECT_EQ(b.DestinationRect(), Bounds(0, 0, 400, 300));
}

TEST_F(Controls, OpaqueFollowsThePicture) {
    struct Case {
        int w, h;
        bool stretch, transparent, opaque;
    } cases[] = {{600, 418, false, false, true},
                 {700, 418, false, false, false},
                 {700, 500, true, false, true},
                 {600, 418, false, true, false},
                 {300, 200, false, false, true}};
    for (const auto& c : cases) {
        TBoardImage b(nullptr);
        b.SetAutoSize(false);
        b.SetBounds(0, 0, c.w, c.h);
        b.SetStretch(c.stretch);
        b.SetTransparent(c.transparent);
        b.Picture().LoadFromResource("card.jpg");
        EXPECT_EQ(b.Opaque(), c.opaque) << c.w << "x" << c.h;
        b.Picture().Clear();
        EXPECT_FALSE(b.Opaque()) << "no picture: " << c.w << "x" << c.h;
    }
}

TEST_F(Controls, PaintCentresOnTheParentsOuterSizeAndRecordsTheFirstPosition) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 1000, 700);
    auto* b = new TBoardImage(&parent);
    b->SetParent(&parent);
    b->SetAutoSize(false);
    b->SetBounds(80, 72, 600, 418);
    TBitmap bmp;
    bmp.SetSize(600, 418);
    TCanvas canvas(bmp.Surface());
    b->Paint(canvas);
    EXPECT_EQ(b->Left(), 200);
    EXPECT_EQ(b->Top(), 141);
    EXPECT_EQ(b->InitialLeft(), 80);
    EXPECT_EQ(b->InitialTop(), 72);
    b->SetBounds(5, 5, 600, 418);
    b->Paint(canvas);
    EXPECT_EQ(b->InitialLeft(), 80);

    b->CenterOnForm = false;
    b->SetBounds(5, 6, 600, 418);
    b->Paint(canvas);
    EXPECT_EQ(b->BoundsRect(), Bounds(5, 6, 600, 418));
}

// Under a window with a frame, a caption and a menu bar the picture centres on the window's outer
// size, not on its client area: before the window is shown that is the frame of its border
// style (the client area would put the picture 4 pixels left and 26 higher), once shown the
// frame the window system gives it.
TEST_F(Controls, PaintCentresOnTheOuterSizeOfAFramedWindowWithAMenu) {
    ui::testing::SetScreenSize(1280, 1024);
    auto* form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsSizeable);
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(menu);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    form->SetMenu(menu);
    form->SetBounds(10, 20, 1000, 700);
    ASSERT_EQ(form->ClientWidth(), 1000 - 8);
    ASSERT_EQ(form->ClientHeight(), 700 - 31 - 20);
    auto* b = new TBoardImage(form);
    b->SetAutoSize(false);
    b->SetBounds(80, 72, 600, 418);
    b->SetParent(form);
    TBitmap bmp;
    bmp.SetSize(600, 418);
    TCanvas canvas(bmp.Surface());
    b->Paint(canvas);
    EXPECT_EQ(b->Left(), 200);
    EXPECT_EQ(b->Top(), 141);
    EXPECT_EQ(b->InitialLeft(), 80);
    EXPECT_EQ(b->InitialTop(), 72);

    form->Show();
    ui::testing::ProcessPendingMessages();
    const TRect frame = form->FormPeer()->FrameRect();
    ASSERT_GT(frame.Width(), form->ClientWidth());
    ASSERT_GT(frame.Height(), form->ClientHeight() + 20);
    b->SetLeft(0);
    form->Repaint();
    EXPECT_EQ(b->Left(), (frame.Width() - 600) / 2);
    EXPECT_EQ(b->Top(), (frame.Height() - 418) / 2);
}

// A board picture that notes where it stands each time it is painted.
class TNotingBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    void Paint(TCanvas& canvas) override {
        paintedAt.push_back({Left(), Top()});
        TBoardImage::Paint(canvas);
    }
    std::vector<TPoint> paintedAt;
};

// A window shown for the first time paints the picture once, where it has centred itself: not
// first where the page put it and again where it moved. A picture the window does not show is
// neither moved nor recorded by the exposure.
TEST_F(Controls, AShownWindowPaintsThePictureOnlyWhereItCentresItself) {
    ui::testing::SetScreenSize(1280, 1024);
    auto* form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(10, 20, 1000, 700);
    auto* b = new TNotingBoard(form);
    b->SetAutoSize(false);
    b->SetBounds(80, 72, 600, 418);
    b->SetParent(form);
    auto* away = new TNotingBoard(form);
    away->SetAutoSize(false);
    away->SetBounds(1000, 72, 100, 100);
    away->SetParent(form);

    form->Show();
    ui::testing::ProcessPendingMessages();
    ASSERT_FALSE(b->paintedAt.empty());
    for (TPoint p : b->paintedAt) {
        EXPECT_EQ(p.X, 200);
        EXPECT_EQ(p.Y, 141);
    }
    EXPECT_EQ(b->InitialLeft(), 80);
    EXPECT_EQ(b->InitialTop(), 72);

    EXPECT_TRUE(away->paintedAt.empty());
    EXPECT_FALSE(away->PositionRecorded());
    EXPECT_EQ(away->Left(), 1000);
}

TEST_F(Controls, PaintDrawsThePhotographAtNaturalSize) {
    TBoardImage b(nullptr);
    b.SetAutoSize(false);
    b.SetBounds(0, 0, 600, 418);
    b.SetStretch(true);
    b.CenterOnForm = false;
    b.Picture().LoadFromResource("card.jpg");
    TBitmap bmp;
    PaintInto(b, bmp);
    std::string data = ResourceText("card.jpg");
    jpeg::Image img;
    std::string error;
    ASSERT_TRUE(
        jpeg::Decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), img, error));
    int differing = 0;
    for (int y = 0; y < 418; y += 7)
        for (int x = 0; x < 600; x += 7)
            if (std::memcmp(bmp.ScanLine(y) + x * 4, &img.pixels[(y * 600 + x) * 4], 3) != 0)
                ++differing;
    EXPECT_EQ(differing, 0);
}

// A graphic of any size that draws as one colour, for pictures the photograph cannot give.
class TSolidGraphic : public TGraphic {
public:
    TSolidGraphic(int w, int h, TColor color) : w_(w), h_(h), color_(color) {
        pixels_.SetSize(w, h);
    }
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void Draw(TCanvas& canvas, const TRect& r) const override {
        canvas.Brush = {color_, TBrushStyle::bsSolid};
        canvas.FillRect(r);
    }
    std::unique_ptr<TGraphic> Clone() const override {
        return std::make_unique<TSolidGraphic>(w_, h_, color_);
    }
    const char* FormatName() const override { return "solid"; }
    TSurface Pixels() const override { return pixels_.Surface(); }

private:
    int w_, h_;
    TColor color_;
    mutable TBitmap pixels_;
};

// In a designer: the height follows the width by the aspect ratio (301 x 0.5 = 150.5 is a tie and
// goes to the even 150), then a dashed outline of the new size is drawn under the picture. The
// dash is 18 pixels on and 6 off, counted clockwise round the outline from the top-left corner.
TEST_F(Controls, DesignerScalesHeightAndDrawsADashedOutline) {
    TPanel parent(nullptr);
    auto* b = new TBoardImage(&parent);
    b->SetParent(&parent);
    b->SetAutoSize(false);
    b->SetBounds(0, 0, 301, 100);
    b->SetCenter(true); // keeps the picture off the outline
    b->Picture().SetGraphic(std::make_unique<TSolidGraphic>(200, 100, clRed));
    ASSERT_DOUBLE_EQ(b->AspectRatio(), 0.5);
    b->SetDesigning(true);
    TBitmap bmp;
    bmp.SetSize(301, 300);
    bmp.Canvas().Brush = {clWhite, TBrushStyle::bsSolid};
    bmp.Canvas().FillRect(Bounds(0, 0, 301, 300));
    TCanvas canvas(bmp.Surface());
    b->Paint(canvas);
    EXPECT_EQ(b->Height(), 150);
    EXPECT_EQ(b->Left(), 0); // no centring in a designer

    const uint32_t black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    auto dash = [&](int position) { return position % 24 < 18 ? black : white; };
    for (int x = 0; x < 301; ++x) {
        EXPECT_EQ(At(bmp, x, 0), dash(x)) << "top " << x;
        EXPECT_EQ(At(bmp, x, 149), dash(2 * 300 + 149 - x)) << "bottom " << x;
    }
    for (int y = 0; y < 150; ++y) {
        EXPECT_EQ(At(bmp, 300, y), dash(300 + y)) << "right " << y;
        EXPECT_EQ(At(bmp, 0, y), dash(2 * 300 + 2 * 149 - y)) << "left " << y;
    }
    EXPECT_EQ(At(bmp, 1, 1), white);     // a hollow outline
    EXPECT_EQ(At(bmp, 150, 150), white); // nothing below the new height
    EXPECT_EQ(At(bmp, 50, 25), ColorToRGB(clRed));
    EXPECT_EQ(At(bmp, 249, 124), ColorToRGB(clRed));

    // Outside a designer the height stays and no outline is drawn.
    b->SetDesigning(false);
    b->CenterOnForm = false;
    b->SetBounds(0, 0, 301, 100);
    bmp.Canvas().FillRect(Bounds(0, 0, 301, 300));
    b->Paint(canvas);
    EXPECT_EQ(b->Height(), 100);
    EXPECT_EQ(At(bmp, 0, 0), white);
}

// Without a first circle the tour message changes nothing; the mouse buttons only click (the
// picture never follows the mouse).
TEST_F(Controls, StartTourWithoutAFirstCircleChangesNothing) {
    TPanel parent(nullptr);
    auto* b = new TBoardImage(&parent);
    b->SetParent(&parent);
    b->SetAutoSize(false);
    b->SetBounds(10, 20, 300, 200);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    const size_t forms = Application->Forms().size();

    b->Perform(WM_STARTTOUR, 0, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Application->Forms().size(), forms);
    EXPECT_TRUE(ui::testing::MessageBoxes().empty());
    EXPECT_EQ(b->BoundsRect(), Bounds(10, 20, 300, 200));

    b->PeerMouse(WM_LBUTTONDOWN, {40, 30});
    b->PeerMouse(WM_LBUTTONUP, {40, 30});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->BoundsRect(), Bounds(10, 20, 300, 200));
}

TEST_F(Controls, APageWhosePhotographIsMissingStillLoadsAndSaysSo) {
    class TPictureForm : public TForm {
        UI_CLASS(TMainForm)
    public:
        using TForm::TForm;
    };
    RegisterStandardClasses();
    RegisterBoardImageClass();
    ClassRegistry::Get().Register("TMainForm", "TForm", nullptr);
    TPictureForm form(nullptr);
    LoadPageText(form,
                 "object F: TMainForm\n"
                 "  object B: TBoardImage\n"
                 "    Picture.Resource = 'no-such-photo.jpg'\n"
                 "  end\n"
                 "end\n",
                 "test page");
    auto* b = dynamic_cast<TBoardImage*>(form.FindComponent("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Picture().Graphic(), nullptr);
    // Said once the program runs, in the standard error box.
    EXPECT_TRUE(ui::testing::MessageBoxes().empty());
    ui::testing::ProcessPendingMessages();
    ASSERT_EQ(ui::testing::MessageBoxes().size(), 1u);
    EXPECT_NE(ui::testing::MessageBoxes()[0].text.find("no-such-photo.jpg"), std::string::npos);
    EXPECT_EQ(ui::testing::MessageBoxes()[0].flags & MB_ICONERROR, MB_ICONERROR);
}

TEST_F(Controls, DamagedPhotographIsAnErrorNotACrash) {
    TPicture p;
    const uint8_t truncated[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    EXPECT_THROW(p.LoadFromBytes(truncated, sizeof truncated), EInvalidGraphic);
    EXPECT_EQ(p.Graphic(), nullptr);
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    EXPECT_THROW(p.LoadFromBytes(png, sizeof png), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromResource("no-such-picture.jpg"), EInvalidGraphic);
}

} // namespace
