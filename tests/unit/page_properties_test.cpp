// What a page may write for the board guide controls and the supporter: a page writing every
// such property with a value other than its default loads, each value holds, and the behaviour
// behind the newer ones: size limits and resize events, mouse events with buttons and keys,
// focus entering and leaving, popup menus, the panel's frame and border, and reading order.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/BoardImage.h"
#include "controls/RadioPanel.h"
#include "controls/SetupSupporter.h"
#include "controls/ThreeJumper.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ui;
namespace ts = ui::testing;

namespace {

// One property assignment as the page spells it: the component's name, the property's path (dotted
// for nested ones such as Constraints.MinWidth) and the value's literal text. The literal is
// copied into the page unchanged and parsed again on its own when the value is checked.
struct Written {
    const char* component;
    const char* property;
    const char* value;
};

// Grouped by component, in the order a page stores them.
const Written kPage[] = {
    {"Panel1", "RadioEnabled", "True"},
    {"Panel1", "Lines.Strings", "( 'one' 'two' )"},
    {"Panel1", "MemoHeight", "70"},
    {"Panel1", "Align", "alTop"},
    {"Panel1", "FinalAnchors", "[akLeft, akTop, akRight]"},
    {"Panel1", "BevelInner", "bvLowered"},
    {"Panel1", "BevelOuter", "bvLowered"},
    {"Panel1", "BevelWidth", "2"},
    {"Panel1", "BiDiMode", "bdRightToLeft"},
    {"Panel1", "BorderWidth", "3"},
    {"Panel1", "BorderStyle", "bsSingle"},
    {"Panel1", "Color", "clWhite"},
    {"Panel1", "Constraints.MinWidth", "50"},
    {"Panel1", "Constraints.MinHeight", "40"},
    {"Panel1", "Constraints.MaxWidth", "300"},
    {"Panel1", "Constraints.MaxHeight", "200"},
    {"Panel1", "Ctl3D", "False"},
    {"Panel1", "Enabled", "False"},
    {"Panel1", "FullRepaint", "False"},
    {"Panel1", "ParentBiDiMode", "False"},
    {"Panel1", "ParentCtl3D", "False"},
    {"Panel1", "ParentFont", "False"},
    {"Panel1", "ParentShowHint", "False"},
    {"Panel1", "PopupMenu", "PopupMenu1"},
    {"Panel1", "ShowHint", "True"},
    {"Panel1", "TabOrder", "0"},
    {"Panel1", "TabStop", "True"},
    {"Panel1", "Visible", "True"},
    {"Panel1", "OnRadioChange", "Notify"},
    {"Panel1", "OnActivate", "Notify"},
    {"Panel1", "OnDeactivate", "Notify"},
    {"Panel1", "OnCanResize", "CanResize"},
    {"Panel1", "OnClick", "Notify"},
    {"Panel1", "OnConstrainedResize", "Constrained"},
    {"Panel1", "OnDblClick", "Notify"},
    {"Panel1", "OnEnter", "Notify"},
    {"Panel1", "OnExit", "Notify"},
    {"Panel1", "OnMouseDown", "MouseDown"},
    {"Panel1", "OnMouseMove", "MouseMove"},
    {"Panel1", "OnMouseUp", "MouseUp"},
    {"Panel1", "OnResize", "Notify"},
    {"Panel2", "ParentColor", "True"},
    {"Jumper1", "JumperState", "jsRight"},
    {"Jumper1", "BaseColor", "clBlue"},
    {"Jumper1", "PinColor", "clRed"},
    {"Jumper1", "JumperColor", "clGreen"},
    {"Jumper1", "Orientation", "otLeft"},
    {"Jumper1", "BorderStyle", "bsNone"},
    {"Jumper1", "AllowOpen", "False"},
    {"Jumper1", "Align", "alBottom"},
    {"Jumper1", "Anchors", "[akLeft, akBottom]"},
    {"Jumper1", "Enabled", "False"},
    {"Jumper1", "Constraints.MinWidth", "20"},
    {"Jumper1", "Constraints.MinHeight", "10"},
    {"Jumper1", "Constraints.MaxWidth", "90"},
    {"Jumper1", "Constraints.MaxHeight", "30"},
    {"Jumper1", "ParentShowHint", "False"},
    {"Jumper1", "ShowHint", "True"},
    {"Jumper1", "Visible", "False"},
    {"Jumper1", "OnMouseDown", "MouseDown"},
    {"Jumper1", "OnMouseMove", "MouseMove"},
    {"Jumper1", "OnMouseUp", "MouseUp"},
    {"Jumper1", "OnClick", "Notify"},
    {"Board1", "First", "Circle1"},
    {"Board1", "Menu", "MainMenu1"},
    {"Board1", "CenterOnForm", "False"},
    {"Board1", "Scale", "False"},
    {"Board1", "Anchors", "[akRight]"},
    {"Board1", "AutoSize", "False"},
    {"Board1", "Center", "True"},
    {"Board1", "Constraints.MinWidth", "100"},
    {"Board1", "Constraints.MinHeight", "80"},
    {"Board1", "Constraints.MaxWidth", "320"},
    {"Board1", "Constraints.MaxHeight", "240"},
    {"Board1", "Enabled", "False"},
    {"Board1", "ParentShowHint", "False"},
    {"Board1", "Picture.Resource", "'card.jpg'"},
    {"Board1", "PopupMenu", "PopupMenu1"},
    {"Board1", "ShowHint", "True"},
    {"Board1", "Stretch", "True"},
    {"Board1", "Transparent", "True"},
    {"Board1", "Visible", "False"},
    {"Board1", "OnClick", "Notify"},
    {"Board1", "OnDblClick", "Notify"},
    {"Board1", "OnMouseDown", "MouseDown"},
    {"Board1", "OnMouseMove", "MouseMove"},
    {"Board1", "OnMouseUp", "MouseUp"},
    {"Circle1", "CreatePopup", "False"},
    {"Circle1", "HighlightType", "htOptions"},
    {"Circle1", "RadioPanel", "Panel2"},
    {"Circle1", "Title", "'&Info'"},
    {"Circle1", "Align", "alLeft"},
    {"Circle1", "Anchors", "[akTop]"},
    {"Circle1", "Enabled", "False"},
    {"Circle1", "Constraints.MinWidth", "30"},
    {"Circle1", "Constraints.MinHeight", "30"},
    {"Circle1", "Constraints.MaxWidth", "70"},
    {"Circle1", "Constraints.MaxHeight", "70"},
    {"Circle1", "ParentShowHint", "False"},
    {"Circle1", "ShowHint", "True"},
    {"Circle1", "Visible", "False"},
    {"Circle1", "OnClick", "Notify"},
    {"Circle1", "OnMouseDown", "MouseDown"},
    {"Circle1", "OnMouseMove", "MouseMove"},
    {"Circle1", "OnMouseUp", "MouseUp"},
    {"Sup1", "CompanyName", "'Maker'"},
    {"Sup1", "CardNameA", "'Card A'"},
    {"Sup1", "CardNameB", "'Card B'"},
    {"Sup1", "UseCardNameB", "True"},
    {"Sup1", "CallHow", "'by telephone'"},
    {"Sup1", "MultiPort", "True"},
    {"Sup1", "Channels", "4"},
    {"Sup1", "ChangeButtons", "True"},
    {"Sup1", "bSeries", "False"},
    {"Sup1", "OnBeginCalib", "Notify"},
    {"Sup1", "OnGetCardString", "CardString"},
    {"Sup1", "OnGetCalibString", "CalibString"},
    {"Sup1", "OnStopButtonClick", "Notify"},
    {"Sup1", "OnStartButtonClick", "Notify"},
};

// Builds the page text. The nesting written here, not the table, decides which object owns which:
// Panel1 holds Jumper1 and Board1 holds Circle1. Each object's properties come from kPage,
// filtered by component name, and each level of depth indents by two more spaces.
std::string PageText() {
    std::ostringstream os;
    // Writes every kPage entry for one component, in table order, as "property = value" lines. It
    // scans the whole table on each call, and a component with no entries writes nothing.
    auto props = [&](const char* component, const char* indent) {
        for (const Written& w : kPage)
            if (std::string(w.component) == component)
                os << indent << w.property << " = " << w.value << "\n";
    };
    // The form carries the same name SetUp gives the form the page is loaded into.
    os << "object PropsForm: TForm\n  ClientWidth = 400\n  ClientHeight = 300\n";
    // Declared so that Board1's Menu = MainMenu1 has an object to refer to.
    os << "  object MainMenu1: TMainMenu\n  end\n";
    // Written before Panel1 and Board1, whose PopupMenu properties name it. Its single item's
    // OnClick names the registered "Notify" handler, and the test later expects exactly one item.
    os << "  object PopupMenu1: TPopupMenu\n    object Mirror1: TMenuItem\n"
          "      Caption = 'Mirror'\n      OnClick = Notify\n    end\n  end\n";
    // Fixed bounds come first. With the table's Align alTop and Constraints.MaxWidth 300, the test
    // later expects a width of 300 rather than the form's 400 client width.
    os << "  object Panel1: TRadioPanel\n    Left = 10\n    Top = 10\n    Width = 200\n"
          "    Height = 120\n";
    props("Panel1", "    ");
    // Nested inside Panel1, so its lines take a six-space indent and its end comes before
    // Panel1's.
    os << "    object Jumper1: TThreeJumper\n";
    props("Jumper1", "      ");
    os << "    end\n  end\n";
    // Panel2 gets only ParentColor from the table. It is declared so that Circle1's RadioPanel =
    // Panel2 resolves, and the test compares its colour with the form's.
    os << "  object Panel2: TRadioPanel\n";
    props("Panel2", "    ");
    // Board1 is given a position here but no size, so its size follows from the table's
    // constraints, AutoSize and picture.
    os << "  end\n  object Board1: TBoardImage\n    Left = 20\n    Top = 150\n";
    props("Board1", "    ");
    // Circle1 sits inside Board1, one level deeper than the board's own properties.
    os << "    object Circle1: TBoardHighlight\n";
    props("Circle1", "      ");
    // The supporter's string events name CardString and CalibString, which SetUp registers with
    // the TPCIEvent and TCalibEvent signatures.
    os << "    end\n  end\n  object Sup1: TSetupSupporter\n";
    props("Sup1", "    ");
    // Closes Sup1 and then the form itself.
    os << "  end\nend\n";
    return os.str();
}

// Each test gets a fresh application and form. Every handler name kPage uses (Notify, MouseDown,
// MouseUp, MouseMove, CanResize, Constrained, CardString, CalibString) is registered on the form
// before any page is loaded.
class PageProperties : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is set up and the program's classes are registered before the form
        // exists, because the page refers to objects by class name.
        ts::InitTestApplication();
        RegisterProgramClasses();
        form = new TForm(Application);
        form->SetName("PropsForm");
        // Notify counts into notified. All three mouse handlers share the single mouse counter.
        form->RegisterHandler("Notify", [this](TObject*) { ++notified; });
        form->RegisterTypedHandler<TMouseEvent>(
            "MouseDown", [this](TObject*, TMouseButton, TShiftState, int, int) { ++mouse; });
        form->RegisterTypedHandler<TMouseEvent>(
            "MouseUp", [this](TObject*, TMouseButton, TShiftState, int, int) { ++mouse; });
        form->RegisterTypedHandler<TMouseMoveEvent>(
            "MouseMove", [this](TObject*, TShiftState, int, int) { ++mouse; });
        // The resize handlers leave every size and limit untouched, so loading them cannot change
        // the sizes the table's constraints produce.
        form->RegisterTypedHandler<TCanResizeEvent>("CanResize",
                                                    [](TObject*, int&, int&, bool&) {});
        form->RegisterTypedHandler<TConstrainedResizeEvent>(
            "Constrained", [](TObject*, int&, int&, int&, int&) {});
        // Both string handlers return empty strings; they only need to exist with the right
        // signature.
        form->RegisterTypedHandler<TPCIEvent>("CardString",
                                              [](TObject*, int32_t) { return std::string(); });
        form->RegisterTypedHandler<TCalibEvent>(
            "CalibString", [](TObject*, uint8_t, bool&) { return std::string(); });
    }
    void TearDown() override { ts::DoneTestApplication(); }
    // Owned by Application, so TearDown's DoneTestApplication ends it without an explicit delete.
    TForm* form = nullptr;
    int notified = 0, mouse = 0;
};

} // namespace

TEST_F(PageProperties, APageWritingEveryPropertyLoadsAndEachValueHolds) {
    // The whole page must load without an exception before any value is checked.
    ASSERT_NO_THROW(LoadPageText(*form, PageText(), "props.page"));
    auto& reg = ClassRegistry::Get();
    for (const Written& w : kPage) {
        SCOPED_TRACE(std::string(w.component) + "." + w.property + " = " + w.value);
        TComponent* c = form->FindComponent(w.component);
        ASSERT_NE(c, nullptr);
        // The property is looked up by the component's class name and the dotted path. A name in
        // kPage the registry does not know fails here instead of being skipped silently.
        const PropertyInfo* p = reg.FindProperty(c->ClassName(), w.property);
        ASSERT_NE(p, nullptr);
        // Skipped entries, those lacking a reader or a canonical form, are checked one by one
        // after the loop.
        if (!p->current || !p->canonical) continue; // events, references, pictures
        // The value text is parsed as the single property of a throwaway object, so the expected
        // side goes through the same parser as the page. Both sides are then compared in canonical
        // form rather than as text.
        page::ObjectNode one =
            page::ParsePage(std::string("object X: TForm\n  P = ") + w.value + "\nend\n");
        // Exactly one property must come back; a literal that failed to parse as one value would
        // give a different count.
        ASSERT_EQ(one.properties.size(), 1u);
        EXPECT_EQ(p->current(*c), p->canonical(one.properties[0].value));
    }
    // References and events, which have no value of their own to read back.
    auto* panel = static_cast<TRadioPanel*>(form->FindComponent("Panel1"));
    // These static_casts rely on the class names PageText writes for each object. Only the menu is
    // checked with dynamic_cast and a null test.
    auto* jumper = static_cast<TThreeJumper*>(form->FindComponent("Jumper1"));
    auto* board = static_cast<TBoardImage*>(form->FindComponent("Board1"));
    auto* circle = static_cast<TBoardHighlight*>(form->FindComponent("Circle1"));
    auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent("PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    // The one item comes from the nested Mirror1 object in the page.
    ASSERT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(panel->PopupMenu(), menu);
    EXPECT_EQ(board->PopupMenu(), menu);
    EXPECT_EQ(circle->RadioPanel(), form->FindComponent("Panel2"));
    // kPage writes OnMouseDown, OnMouseMove, OnMouseUp and OnClick for each of these four
    // controls.
    for (TControl* c : std::initializer_list<TControl*>{panel, jumper, board, circle}) {
        SCOPED_TRACE(c->Name());
        EXPECT_TRUE(c->OnMouseDown && c->OnMouseMove && c->OnMouseUp && c->OnClick);
    }
    EXPECT_TRUE(panel->OnCanResize && panel->OnConstrainedResize && panel->OnResize &&
                panel->OnEnter && panel->OnExit);
    // Some of the effects at once: the panel aligned to the top is held to its widest, and the
    // parent colour reaches the second panel.
    EXPECT_EQ(panel->Width(), 300);
    auto* panel2 = static_cast<TRadioPanel*>(form->FindComponent("Panel2"));
    // ParentColor True makes Panel2 take the form's colour.
    EXPECT_EQ(panel2->Color(), form->Color());
    // Jumper1's table limits hold its height to at most 30 whatever its alignment asks.
    EXPECT_TRUE(jumper->Constraints.MaxHeight == 30 && jumper->Height() <= 30);
}

namespace {

// A 400x300 form holding one visible 200x100 TRadioPanel named Panel at (10,10). Tests that paint
// or send mouse input call Show first.
class Behaviour : public ::testing::Test {
protected:
    void SetUp() override {
        ts::InitTestApplication();
        form = Application->CreateForm<TForm>();
        form->SetBounds(0, 0, 400, 300);
        panel = new TRadioPanel(form);
        panel->SetName("Panel");
        panel->SetBounds(10, 10, 200, 100);
        panel->SetParent(form);
        panel->SetVisible(true);
    }
    void TearDown() override { ts::DoneTestApplication(); }
    // Shows the form and drains pending messages, so layout and painting have happened before
    // anything is asserted.
    void Show() {
        form->Show();
        ts::ProcessPendingMessages();
    }
    TForm* form = nullptr;
    TRadioPanel* panel = nullptr;
};

} // namespace

TEST_F(Behaviour, SizeLimitsHoldForEveryChangeOfSizeAndResizeEventsFollow) {
    int resized = 0;
    panel->OnResize = [&](TObject*) { ++resized; };
    // The limits are MinWidth, MinHeight, MaxWidth and MaxHeight in that order, as the cases show:
    // 20x20 becomes 50x40 and 500x500 becomes 300x150.
    panel->SetConstraints({50, 40, 300, 150});
    struct Case {
        TRect asked;
        int width, height;
    } cases[] = {
        {Bounds(10, 10, 20, 20), 50, 40},     // below the minimum
        {Bounds(10, 10, 500, 500), 300, 150}, // above the maximum
        {Bounds(10, 10, 120, 90), 120, 90},   // within
    };
    // Each case changes the size (200x100 to 50x40, then 300x150, then 120x90), so each raises one
    // OnResize, three in all.
    for (const auto& c : cases) {
        panel->SetBounds(c.asked.Left, c.asked.Top, c.asked.Width(), c.asked.Height());
        EXPECT_EQ(panel->Width(), c.width);
        EXPECT_EQ(panel->Height(), c.height);
    }
    EXPECT_EQ(resized, 3);
    // A move is no resize.
    panel->SetBounds(30, 30, 120, 90);
    // The new bounds keep 120x90, so no resize is counted.
    EXPECT_EQ(resized, 3);
    // Aligned, the limits hold too.
    panel->SetAlign(TAlign::alClient);
    EXPECT_EQ(panel->Width(), 300);
    EXPECT_EQ(panel->Height(), 150);
    // Going back to alNone keeps the 300x150 size. The tighter limits set next then shrink it to
    // 100x100.
    panel->SetAlign(TAlign::alNone);
    // Tighter limits apply to the size the control has.
    panel->SetConstraints({0, 0, 100, 100});
    EXPECT_EQ(panel->Width(), 100);
    EXPECT_EQ(panel->Height(), 100);

    // OnCanResize may refuse or change a size; OnConstrainedResize may change the limits.
    panel->OnCanResize = [](TObject*, int& w, int&, bool& resize) {
        // A width of 77 is refused outright. A width of 60 is changed to 64.
        if (w == 77) resize = false;
        if (w == 60) w = 64;
    };
    // Asking 77x50 from 100x100 is refused, so the size stays 100x100 while Left still becomes 0.
    panel->SetBounds(0, 0, 77, 50);
    EXPECT_EQ(panel->Width(), 100); // refused, size kept
    EXPECT_EQ(panel->Left(), 0);    // the move still happens
    // 60 is replaced by 64, which still lies within the 0..100 limits.
    panel->SetBounds(0, 0, 60, 50);
    EXPECT_EQ(panel->Width(), 64);
    // Lowers the maximum width to 80 for this change only. OnCanResize passes 95 unchanged, so the
    // limit cuts it to 80.
    panel->OnConstrainedResize = [](TObject*, int&, int&, int& maxW, int&) { maxW = 80; };
    panel->SetBounds(0, 0, 95, 50);
    EXPECT_EQ(panel->Width(), 80);
}

TEST_F(Behaviour, MouseEventsCarryTheButtonTheKeysAndClientCoordinates) {
    auto* jumper = new TThreeJumper(form);
    // The jumper's top left is at (20,30) in the panel, so panel point (25,35) is (5,5) on the
    // jumper.
    jumper->SetBounds(20, 30, 43, 18);
    jumper->SetParent(panel);
    Show();
    struct Event {
        TControl* who;
        char kind;
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
    std::vector<Event> seen;
    int clicks = 0;
    for (TControl* c : std::initializer_list<TControl*>{jumper, panel}) {
        // Each handler captures its control by value, so the log records which control got the
        // event. Moves log mbLeft as a filler button, which the comparison below ignores.
        c->OnMouseDown = [&seen, c](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            seen.push_back({c, 'd', b, s, x, y});
        };
        c->OnMouseUp = [&seen, c](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            seen.push_back({c, 'u', b, s, x, y});
        };
        c->OnMouseMove = [&seen, c](TObject*, TShiftState s, int x, int y) {
            seen.push_back({c, 'm', TMouseButton::mbLeft, s, x, y});
        };
        c->OnClick = [&clicks](TObject*) { ++clicks; };
    }
    // On the jumper (a graphic control): its own coordinates.
    panel->PeerMouse(WM_RBUTTONDOWN, {25, 35}, MK_RBUTTON | MK_SHIFT);
    // (27,36) in the panel is (7,6) on the jumper. The held right button shows in the shift state
    // as ssRight.
    panel->PeerMouse(WM_MOUSEMOVE, {27, 36}, MK_RBUTTON | MK_SHIFT);
    panel->PeerMouse(WM_RBUTTONUP, {27, 36}, MK_SHIFT);
    // The right button neither clicks nor holds the mouse: the next move goes to the panel.
    panel->PeerMouse(WM_MOUSEMOVE, {150, 80}, MK_CONTROL);
    // The middle button is reported as mbMiddle with ssMiddle and ssAlt. No middle release is
    // sent.
    panel->PeerMouse(WM_MBUTTONDOWN, {150, 80}, MK_MBUTTON | MK_ALT);
    // A left press and release at the same point give the only click; after the release the shift
    // state is empty.
    panel->PeerMouse(WM_LBUTTONDOWN, {150, 80}, MK_LBUTTON);
    panel->PeerMouse(WM_LBUTTONUP, {150, 80}, 0);
    const std::vector<Event> expected = {
        {jumper, 'd', TMouseButton::mbRight, ssRight | ssShift, 5, 5},
        {jumper, 'm', TMouseButton::mbLeft, ssRight | ssShift, 7, 6},
        {jumper, 'u', TMouseButton::mbRight, ssShift, 7, 6},
        {panel, 'm', TMouseButton::mbLeft, ssCtrl, 150, 80},
        {panel, 'd', TMouseButton::mbMiddle, ssMiddle | ssAlt, 150, 80},
        {panel, 'd', TMouseButton::mbLeft, ssLeft, 150, 80},
        {panel, 'u', TMouseButton::mbLeft, 0, 150, 80},
    };
    // An ASSERT here keeps the indexed loop from reading past either vector.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].who, expected[i].who);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        // Buttons are compared only for presses and releases, since moves carry no button.
        if (seen[i].kind != 'm') {
            EXPECT_EQ(seen[i].button, expected[i].button);
        }
        EXPECT_EQ(seen[i].shift, expected[i].shift);
        EXPECT_EQ(seen[i].x, expected[i].x);
        EXPECT_EQ(seen[i].y, expected[i].y);
    }
    EXPECT_EQ(clicks, 1); // only the left button clicks
}

TEST_F(Behaviour, FocusEnteringAndLeavingRaisesEnterAndExitAlongTheWay) {
    auto* other = new TRadioPanel(form);
    other->SetName("Other");
    other->SetBounds(220, 10, 150, 100);
    other->SetParent(form);
    other->SetVisible(true);
    auto* inner = new TRadioPanel(form);
    inner->SetName("Inner");
    inner->SetBounds(5, 5, 50, 50);
    inner->SetParent(panel);
    inner->SetVisible(true);
    std::vector<std::string> log;
    for (TWinControl* c : std::initializer_list<TWinControl*>{panel, other, inner}) {
        c->OnEnter = [&log, c](TObject*) { log.push_back("enter " + c->Name()); };
        c->OnExit = [&log, c](TObject*) { log.push_back("exit " + c->Name()); };
    }
    // Focus arriving from nowhere enters the ancestors outermost first: Panel, then Inner.
    Application->FocusMoved(inner);
    EXPECT_EQ(log, (std::vector<std::string>{"enter Panel", "enter Inner"}));
    log.clear();
    Application->FocusMoved(panel); // from the child to its parent: only the child is left
    EXPECT_EQ(log, (std::vector<std::string>{"exit Inner"}));
    log.clear();
    // Into Inner, then across to Other: Inner and Panel are left innermost first, then Other is
    // entered.
    Application->FocusMoved(inner);
    Application->FocusMoved(other);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter Inner", "exit Inner", "exit Panel", "enter Other"}));
    log.clear();
    // To another window and back to the same control: nothing.
    auto* second = Application->CreateForm<TForm>();
    auto* elsewhere = new TRadioPanel(second);
    elsewhere->SetParent(second);
    // The focus goes to a control on another form and comes back to Other, which already had it;
    // none of the logged controls sees an enter or an exit.
    Application->FocusMoved(elsewhere);
    Application->FocusMoved(other);
    EXPECT_TRUE(log.empty());
}

TEST_F(Behaviour, TheContextGestureOpensTheNearestPopupMenuAndItsChoiceClicks) {
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("Mirror");
    int chosen = 0;
    item->OnClick = [&](TObject*) { ++chosen; };
    menu->Items()->Add(item);
    auto* jumper = new TThreeJumper(form);
    jumper->SetBounds(20, 30, 43, 18);
    jumper->SetParent(panel);
    Show();
    // From now on each menu that opens is answered by choosing its first item, which clicks
    // Mirror.
    ts::AnswerPopupMenus([](TMenuItem* root) { return root->Items(0); });
    // Nobody has a menu: nothing opens and the widget may show its own.
    EXPECT_FALSE(panel->PeerContextMenu({25, 35}, false));
    EXPECT_TRUE(ts::PopupMenus().empty());
    // The panel's menu opens over its jumper, at the pointer.
    panel->SetPopupMenu(menu);
    // The point lies on the jumper, which has no menu, so the panel's menu is the nearest one. It
    // opens at the screen position of the pointer, with PopupComponent set to the panel.
    EXPECT_TRUE(panel->PeerContextMenu({25, 35}, false));
    ASSERT_EQ(ts::PopupMenus().size(), 1u);
    EXPECT_EQ(ts::PopupMenus()[0].at, panel->ClientToScreen({25, 35}));
    EXPECT_EQ(ts::PopupMenus()[0].captions, std::vector<std::string>{"Mirror"});
    EXPECT_EQ(menu->PopupComponent, panel);
    EXPECT_EQ(chosen, 1);
    // From the keyboard: at the control's corner.
    EXPECT_TRUE(panel->PeerContextMenu({0, 0}, true));
    ASSERT_EQ(ts::PopupMenus().size(), 2u);
    EXPECT_EQ(ts::PopupMenus()[1].at, panel->ClientToScreen({0, 0}));
    // Dismissed: nothing is clicked.
    ts::AnswerPopupMenus();
    EXPECT_TRUE(panel->PeerContextMenu({25, 35}, false));
    EXPECT_EQ(chosen, 2);
    // A menu that goes away is forgotten by the control.
    delete menu;
    EXPECT_EQ(panel->PopupMenu(), nullptr);
    EXPECT_FALSE(panel->PeerContextMenu({25, 35}, false));
}

TEST_F(Behaviour, FrameAndBorderWidthKeepAlignedChildrenInside) {
    auto* child = new TRadioPanel(form);
    child->SetParent(panel);
    child->SetVisible(true);
    // An alClient child fills the panel's client area, so its bounds show the inset taken by frame
    // and border.
    child->SetAlign(TAlign::alClient);
    struct Case {
        TBorderStyle style;
        bool ctl3D;
        int borderWidth;
        int inset;
    } cases[] = {
        {TBorderStyle::bsNone, true, 0, 0},   {TBorderStyle::bsNone, true, 5, 5},
        {TBorderStyle::bsSingle, true, 0, 2}, {TBorderStyle::bsSingle, false, 0, 1},
        {TBorderStyle::bsSingle, true, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inset);
        panel->SetBorderStyle(c.style);
        panel->SetCtl3D(c.ctl3D);
        panel->SetBorderWidth(c.borderWidth);
        // The panel is 200x100, so an inset of 6 (a two-pixel 3D frame plus a border width of 4)
        // gives (6,6,194,94).
        EXPECT_EQ(child->BoundsRect(), (TRect{c.inset, c.inset, 200 - c.inset, 100 - c.inset}));
    }
    // Ctl3D is inherited while ParentCtl3D holds.
    EXPECT_FALSE(child->ParentCtl3D() && !child->Ctl3D());
    panel->SetCtl3D(false);
    EXPECT_FALSE(child->Ctl3D());
    // Setting the child's own value clears ParentCtl3D, so later changes on the panel no longer
    // reach it.
    child->SetCtl3D(true);
    EXPECT_FALSE(child->ParentCtl3D());
    EXPECT_TRUE(child->Ctl3D());
}

TEST_F(Behaviour, TheFrameIsSunkenWithCtl3DAndAPlainLineWithout) {
    panel->SetBorderStyle(TBorderStyle::bsSingle);
    Show();
    TBitmap shot;
    // The panel's top left in form coordinates, since the snapshot is taken of the whole form.
    const TPoint at = form->ScreenToClient(panel->ClientToScreen({0, 0}));
    auto pixel = [&](int x, int y) { return shot.Canvas().Pixel(at.X + x, at.Y + y); };
    ts::Snapshot(form, shot);
    // The sunken frame is two pixels deep. Shadow and dark shadow lie on the top-left, highlight
    // lies at the last pixel (199,99), and the panel colour begins at (2,2).
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel(1, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(pixel(199, 99), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pixel(2, 2), ColorToRGB(panel->Color()));
    panel->SetCtl3D(false);
    // Lets the repaint caused by the change happen before the second snapshot.
    ts::ProcessPendingMessages();
    ts::Snapshot(form, shot);
    // Without Ctl3D the frame is a single clWindowFrame line, so (1,1) is already inside.
    EXPECT_EQ(pixel(0, 0), ColorToRGB(clWindowFrame));
    EXPECT_EQ(pixel(199, 99), ColorToRGB(clWindowFrame));
    EXPECT_EQ(pixel(1, 1), ColorToRGB(panel->Color()));
}

TEST_F(Behaviour, RightToLeftMirrorsAlignmentAndReadingOrderOfWhatInherits) {
    auto* label = new TLabel(form);
    label->SetParent(panel);
    // Without AutoSize the label keeps its 180-pixel width, so where the text stands shows the
    // alignment.
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 180, 20);
    label->SetCaption("Port A:");
    struct Case {
        TBiDiMode mode;
        TAlignment shown;
        bool rtlReading;
    } cases[] = {
        {TBiDiMode::bdLeftToRight, TAlignment::taLeftJustify, false},
        {TBiDiMode::bdRightToLeft, TAlignment::taRightJustify, true},
        {TBiDiMode::bdRightToLeftNoAlign, TAlignment::taLeftJustify, true},
        {TBiDiMode::bdRightToLeftReadingOnly, TAlignment::taLeftJustify, true},
    };
    for (const auto& c : cases) {
        panel->SetBiDiMode(c.mode);
        EXPECT_EQ(label->BiDiMode(), c.mode); // inherited
        // Only bdRightToLeft mirrors left justification. Centred text stays centred in every mode.
        EXPECT_EQ(label->DisplayAlignment(TAlignment::taLeftJustify), c.shown);
        EXPECT_EQ(label->DisplayAlignment(TAlignment::taCenter), TAlignment::taCenter);
        // Right-to-left reading shows as a display text that differs from the caption.
        EXPECT_EQ(label->DisplayText("Port A:") != "Port A:", c.rtlReading);
    }
    // Drawn: right to left, the text stands at the label's right end.
    panel->SetBiDiMode(TBiDiMode::bdRightToLeft);
    panel->SetColor(clWhite);
    // Black text on a white panel, so ink can be told from background by one byte of the pixel
    // value.
    label->FontForChange().Color = clBlack;
    Show();
    TBitmap shot;
    ts::Snapshot(form, shot);
    const TPoint at = form->ScreenToClient(label->ClientToScreen({0, 0}));
    auto inkIn = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 20; ++y)
                if ((shot.Canvas().Pixel(at.X + x, at.Y + y) & 0xFF) < 128) ++n;
        return n;
    };
    // All the ink lies in the right third (x 120..180), none in the left third.
    EXPECT_GT(inkIn(120, 180), 0);
    EXPECT_EQ(inkIn(0, 60), 0);
    // Its own mode, once set, is kept whatever the parent says.
    label->SetBiDiMode(TBiDiMode::bdLeftToRight);
    panel->SetBiDiMode(TBiDiMode::bdRightToLeft);
    EXPECT_EQ(label->BiDiMode(), TBiDiMode::bdLeftToRight);
    EXPECT_FALSE(label->ParentBiDiMode());
}

namespace {
// A panel that notes the part of it each paint covers.
class ClipProbe : public TRadioPanel {
public:
    using TRadioPanel::TRadioPanel;
    std::vector<TRect> clips;
    void Paint(TCanvas& canvas) override {
        // The clip is recorded before painting, so it shows exactly the area this paint was asked
        // to cover.
        clips.push_back(canvas.ClipRect());
        TRadioPanel::Paint(canvas);
    }
};
} // namespace

TEST_F(Behaviour, WithoutFullRepaintAWiderPanelPaintsOnlyWhatItUncovers) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        auto* probe = new ClipProbe(form);
        probe->SetBounds(10, 150, 100, 50);
        probe->SetParent(form);
        probe->SetVisible(true);
        probe->SetFullRepaint(full);
        Show();
        // Clearing after Show counts only the paints caused by widening.
        probe->clips.clear();
        probe->SetWidth(160);
        ts::ProcessPendingMessages();
        ASSERT_FALSE(probe->clips.empty());
        // Starts at the new width, and each recorded clip can only lower it.
        int left = 160;
        for (const TRect& r : probe->clips)
            left = std::min(left, r.Left);
        // A full repaint covers the panel from x 0. Otherwise the leftmost paint starts at 100,
        // the old width, so only the uncovered strip is painted.
        EXPECT_EQ(left, full ? 0 : 100);
        // Deleted so the next pass starts with a new probe and no paints left over.
        delete probe;
    }
}
