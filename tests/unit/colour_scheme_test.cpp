// The program under the desktop's colour scheme: light, dark and high contrast. Every text a
// window shows is read back from what the screen shows (painted controls and native widgets
// together) and must stand out from its background; painted faces and native widgets agree;
// when the desktop switches its scheme while the program runs, the windows follow.
#include "app/Template.h"
#include "controls/BoardHighlight.h"
#include "controls/HelpForm.h"
#include "controls/PCIForm.h"
#include "controls/PopupForm.h"
#include "controls/SetupSupporter.h"
#include "controls/TechForm.h"
#include "platform/Graphics.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

using namespace ui;
namespace ts = ui::testing;

namespace ui::testing {
std::ostream& operator<<(std::ostream& o, ColorScheme s) {
    return o << (s == ColorScheme::Light  ? "Light"
                 : s == ColorScheme::Dark ? "Dark"
                                          : "HighContrast");
}
} // namespace ui::testing

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(uint32_t c) {
    auto channel = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
           0.0722 * channel(GetBValue(c));
}
double Contrast(uint32_t a, uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Body text needs 4.5 : 1.
constexpr double Readable = 4.5;

std::string Hex(uint32_t c) {
    std::ostringstream s;
    s << "rgb(" << GetRValue(c) << "," << GetGValue(c) << "," << GetBValue(c) << ")";
    return s.str();
}

// A pixel of a snapshot as 0x00BBGGRR.
uint32_t At(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * 4;
    return RGB(p[2], p[1], p[0]);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The control's bounds in its form's client area.
TRect InForm(const TControl* c) {
    TRect r = c->BoundsRect();
    for (const TWinControl* p = c->Parent(); p && p->Parent(); p = p->Parent()) {
        r.Left += p->Left();
        r.Right += p->Left();
        r.Top += p->Top();
        r.Bottom += p->Top();
    }
    return r;
}

// What a person sees of one control's text.
struct Reading {
    int pixels = 0;          // pixels the text changes
    uint32_t background = 0; // most common colour beneath them
    uint32_t text = 0;       // of those pixels, the one that stands out most
    double contrast = 1;
};

// The form shown with the control's text and without it: the pixels that differ are the text's,
// within the control less `rightMargin` pixels at its right (where a memo's scroll bar changes
// with its content).
Reading ReadText(TForm* form, const TControl* control, const std::function<void()>& hide,
                 const std::function<void()>& show, int rightMargin = 0) {
    TBitmap with, without;
    ts::Snapshot(form, with);
    hide();
    ts::Snapshot(form, without);
    show();
    TRect r = InForm(control);
    r.Right -= rightMargin;
    r = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, with.Width()),
         std::min(r.Bottom, with.Height())};
    Reading out;
    std::map<uint32_t, int> beneath;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (At(with, x, y) != At(without, x, y)) {
                ++out.pixels;
                ++beneath[At(without, x, y)];
            }
    if (!out.pixels) return out;
    int most = 0;
    for (const auto& [colour, count] : beneath)
        if (count > most) most = count, out.background = colour;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (uint32_t c = At(with, x, y); c != At(without, x, y)) {
                double k = Contrast(c, out.background);
                if (k > out.contrast) out.contrast = k, out.text = c;
            }
    return out;
}

// Every visible control of the form that shows text, with the means to take its text away and
// give it back. The status bar shows none on its own: it is given one.
struct TextControl {
    TControl* control;
    std::function<void()> hide, show;
    int rightMargin = 0;
};
// Wider than any style's vertical scroll bar.
constexpr int ScrollBarMargin = 24;
void CollectText(TWinControl* parent, std::vector<TextControl>& out) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        if (auto* memo = dynamic_cast<TMemo*>(c)) {
            auto lines = memo->Lines.Items();
            if (lines.empty()) memo->Lines.Assign(lines = {"Some text of the memo"});
            out.push_back(
                {c, [memo] { memo->Lines.Clear(); }, [memo, lines] { memo->Lines.Assign(lines); }});
        } else if (auto* rich = dynamic_cast<TRichEdit*>(c)) {
            std::string doc = rich->Rtf();
            out.push_back({c, [rich] { rich->LoadRtf(""); }, [rich, doc] { rich->LoadRtf(doc); },
                           ScrollBarMargin});
        } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            int index = combo->ItemIndex();
            out.push_back({c, [combo] { combo->SetItemIndex(-1); },
                           [combo, index] { combo->SetItemIndex(index); }});
        } else if (auto* bar = dynamic_cast<TStatusBar*>(c)) {
            auto text = [bar](const std::string& s) {
                if (bar->Panels.empty()) bar->Panels.resize(1);
                bar->Panels[0].Text = s;
                bar->PanelsChanged();
            };
            text("Ready");
            out.push_back({c, [text] { text(""); }, [text] { text("Ready"); }});
        } else if (dynamic_cast<TLabel*>(c) || dynamic_cast<TButton*>(c) ||
                   dynamic_cast<TRadioButton*>(c)) {
            std::string caption = c->Caption();
            out.push_back(
                {c, [c] { c->SetCaption(""); }, [c, caption] { c->SetCaption(caption); }});
        }
        if (auto* wc = dynamic_cast<TWinControl*>(c)) CollectText(wc, out);
    }
}

// The program up to its first idle moment, with every window that shows text open: the three
// tool windows, the help, support and cards windows.
class ColourScheme : public ::testing::TestWithParam<ts::ColorScheme> {
protected:
    void SetUp() override {
        ts::InitTestApplication();
        ts::SetScreenSize(1024, 768);
        form = Application->CreateForm<TMainForm>();
        form->Show();
        ts::ProcessPendingMessages();
        ts::RunIdle();
    }
    void TearDown() override { ts::DoneTestApplication(); }

    std::vector<TForm*> OpenWindows() {
        std::vector<TForm*> windows{form};
        for (TBoardHighlight* c :
             {form->VCCHighlight0, form->DIOPullHighlight, form->CTRPullHighlight0}) {
            c->Perform(CM_MOUSEENTER);
            EXPECT_NE(c->Popup(), nullptr) << c->Name();
            if (c->Popup()) windows.push_back(c->Popup());
        }
        for (TForm* f : {static_cast<TForm*>(form->SetSup->HelpForm()),
                         static_cast<TForm*>(form->SetSup->TechForm())}) {
            f->Show();
            windows.push_back(f);
        }
        TPCIForm* cards = TPCIForm::Build(form, "KX-7140", nullptr);
        cards->PCIMemo->Lines.Assign({"KX-7140 card 1: bus 3, slot 0", "KX-7140 card 2: bus 4"});
        windows.push_back(cards);
        ts::ProcessPendingMessages();
        return windows;
    }

    TMainForm* form = nullptr;
};

} // namespace

// Under each scheme, every text of every window stands out from what is beneath it by 4.5 : 1
// or more, read from the pixels as shown.
TEST_P(ColourScheme, EveryTextOfEveryWindowIsReadable) {
    ts::SetColorScheme(GetParam());
    std::set<std::string> read;
    for (TForm* w : OpenWindows()) {
        std::vector<TextControl> texts;
        CollectText(w, texts);
        for (const TextControl& t : texts) {
            Reading r = ReadText(w, t.control, t.hide, t.show, t.rightMargin);
            SCOPED_TRACE(w->Caption() + " / " + t.control->Name());
            EXPECT_GE(r.pixels, 20) << "no visible text";
            EXPECT_GE(r.contrast, Readable)
                << "text " << Hex(r.text) << " on " << Hex(r.background);
            read.insert(t.control->Name());
        }
    }
    // Every kind of text was among them.
    for (const char* name : {"HeaderLabel", "Label5", "LevelRadio3", "LevelRadio5", "CTRPullCombo",
                             "StatusMemo", "PreviousButton", "PopupStatus", "HelpLabel", "HelpRich",
                             "StartButton", "TechMemo", "PCIMemo", "CloseButton"})
        EXPECT_TRUE(read.count(name)) << name << " was not read";
}

// The faces the layer paints are the scheme's, and the native widgets beside them show the same:
// a radio button's caption sits on the panel's face, a memo on the window colour the layer
// decided, buttons and lists on the button face of the window around them.
TEST_P(ColourScheme, PaintedFacesAndNativeWidgetsAgree) {
    ts::SetColorScheme(GetParam());
    const uint32_t face = ts::SchemeColor(GetParam(), 15);
    OpenWindows();
    TPopupForm* level = form->VCCHighlight0->Popup();
    ASSERT_NE(level, nullptr);
    TBitmap shot;
    ts::Snapshot(level, shot);
    ASSERT_GT(shot.Width(), 0);

    TRect panel = InForm(form->LevelPanel);
    EXPECT_EQ(At(shot, panel.Left + 2, panel.Top + 2), face) << "the panel's face";
    TRect client = level->ClientRect();
    EXPECT_EQ(At(shot, client.Right - 2, client.Bottom - 24), face) << "the window's face";

    for (TRadioButton* radio : {form->LevelRadio3, form->LevelRadio5}) {
        SCOPED_TRACE(radio->Name());
        std::string caption = radio->Caption();
        Reading r = ReadText(
            level, radio, [&] { radio->SetCaption(""); }, [&] { radio->SetCaption(caption); });
        EXPECT_EQ(r.background, face) << "beneath the caption";
        TRect b = InForm(radio);
        EXPECT_EQ(At(shot, b.Right - 1, (b.Top + b.Bottom) / 2), face) << "beside the caption";
    }

    TMemo* memo = level->StatusMemo();
    std::vector<std::string> lines = memo->Lines.Items();
    Reading m = ReadText(
        level, memo, [&] { memo->Lines.Clear(); }, [&] { memo->Lines.Assign(lines); });
    EXPECT_EQ(m.background, ts::SchemeColor(GetParam(), 5)) << "the memo's window colour";

    // Push buttons and the closed lists are drawn by the toolkit's style, shaded from the button
    // face (a dark face comes out some 20 levels lighter); a face from another scheme would be
    // far off.
    for (TButton* b : {level->PreviousButton(), level->NextButton(), level->DoneButton()}) {
        TRect r = InForm(b);
        uint32_t inside = At(shot, r.Left + 5, r.Top + 4);
        EXPECT_TRUE(Near(inside, face, 32)) << b->Name() << " face " << Hex(inside);
    }
    TPopupForm* counter = form->CTRPullHighlight0->Popup();
    ASSERT_NE(counter, nullptr);
    ts::Snapshot(counter, shot);
    TRect r = InForm(form->CTRPullCombo);
    uint32_t inside = At(shot, r.Left + 4, (r.Top + r.Bottom) / 2);
    EXPECT_TRUE(Near(inside, face, 32)) << "the list's face " << Hex(inside);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ColourScheme,
                         ::testing::Values(ts::ColorScheme::Light, ts::ColorScheme::Dark,
                                           ts::ColorScheme::HighContrast),
                         [](const ::testing::TestParamInfo<ts::ColorScheme>& i) {
                             std::ostringstream s;
                             s << i.param;
                             return s.str();
                         });

// The desktop switches to a dark scheme while the program runs: without any help from the
// program's code, the open windows take the new colours, painted and native alike, and stay
// readable; switching back brings the light ones back.
TEST(ColourSchemeChange, WindowsFollowTheDesktopWhileTheyAreOpen) {
    ts::InitTestApplication();
    ts::SetScreenSize(1024, 768);
    auto* form = Application->CreateForm<TMainForm>();
    form->Show();
    ts::ProcessPendingMessages();
    ts::RunIdle();
    form->VCCHighlight0->Perform(CM_MOUSEENTER);
    TPopupForm* level = form->VCCHighlight0->Popup();
    ASSERT_NE(level, nullptr);
    ts::ProcessPendingMessages();

    auto check = [&](ts::ColorScheme scheme) {
        SCOPED_TRACE(::testing::PrintToString(scheme));
        EXPECT_EQ(ColorToRGB(clBtnFace), ts::SchemeColor(scheme, 15));
        TBitmap shot;
        ts::Snapshot(level, shot);
        TRect panel = InForm(form->LevelPanel);
        EXPECT_EQ(At(shot, panel.Left + 2, panel.Top + 2), ts::SchemeColor(scheme, 15));
        TMemo* memo = level->StatusMemo();
        std::vector<std::string> lines = memo->Lines.Items();
        Reading m = ReadText(
            level, memo, [&] { memo->Lines.Clear(); }, [&] { memo->Lines.Assign(lines); });
        EXPECT_EQ(m.background, ts::SchemeColor(scheme, 5));
        EXPECT_GE(m.contrast, Readable);
        TRadioButton* radio = form->LevelRadio5;
        Reading r = ReadText(
            level, radio, [&] { radio->SetCaption(""); }, [&] { radio->SetCaption("5 Volts"); });
        EXPECT_EQ(r.background, ts::SchemeColor(scheme, 15));
        EXPECT_GE(r.contrast, Readable) << Hex(r.text) << " on " << Hex(r.background);
    };
    ts::SetDesktopScheme(ts::ColorScheme::Dark);
    ts::ProcessPendingMessages();
    check(ts::ColorScheme::Dark);
    ts::SetDesktopScheme(ts::ColorScheme::Light);
    ts::ProcessPendingMessages();
    check(ts::ColorScheme::Light);
    ts::DoneTestApplication();
}

// A page names any system colour; a panel of that colour paints it as the scheme shows it.
TEST(ColourSchemeNames, EveryNamedSystemColourLoadsAndPaintsInTheScheme) {
    ts::InitTestApplication();
    ts::SetColorScheme(ts::ColorScheme::HighContrast);
    const std::pair<const char*, int> names[] = {{"clScrollBar", 0},
                                                 {"clBackground", 1},
                                                 {"clActiveCaption", 2},
                                                 {"clInactiveCaption", 3},
                                                 {"clMenu", 4},
                                                 {"clWindow", 5},
                                                 {"clWindowFrame", 6},
                                                 {"clMenuText", 7},
                                                 {"clWindowText", 8},
                                                 {"clCaptionText", 9},
                                                 {"clActiveBorder", 10},
                                                 {"clInactiveBorder", 11},
                                                 {"clAppWorkSpace", 12},
                                                 {"clHighlight", 13},
                                                 {"clHighlightText", 14},
                                                 {"clBtnFace", 15},
                                                 {"clBtnShadow", 16},
                                                 {"clGrayText", 17},
                                                 {"clBtnText", 18},
                                                 {"clInactiveCaptionText", 19},
                                                 {"clBtnHighlight", 20},
                                                 {"cl3DDkShadow", 21},
                                                 {"cl3DLight", 22},
                                                 {"clInfoText", 23},
                                                 {"clInfoBk", 24},
                                                 {"clHotLight", 26},
                                                 {"clGradientActiveCaption", 27},
                                                 {"clGradientInactiveCaption", 28},
                                                 {"clMenuHighlight", 29},
                                                 {"clMenuBar", 30}};
    std::string page = "object Host: TForm\n  ClientWidth = 310\n  ClientHeight = 10\n";
    int left = 0;
    for (const auto& [name, index] : names)
        page += "  object P" + std::to_string(index) +
                ": TPanel\n    Left = " + std::to_string(left += 10) +
                "\n    Width = 10\n    Height = 10\n" +
                "    BevelOuter = bvNone\n    Color = " + name + "\n  end\n";
    page += "end\n";
    auto* host = Application->CreateForm<TForm>();
    LoadPageText(*host, page, "host");
    host->Show();
    ts::ProcessPendingMessages();
    TBitmap shot;
    ts::Snapshot(host, shot);
    ASSERT_GE(shot.Width(), 310);
    left = 0;
    for (const auto& [name, index] : names) {
        auto* panel = dynamic_cast<TControl*>(host->FindComponent("P" + std::to_string(index)));
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->Color(), clSystemColor | index) << name;
        EXPECT_EQ(At(shot, (left += 10) + 5, 5),
                  ts::SchemeColor(ts::ColorScheme::HighContrast, index))
            << name;
    }
    ts::DoneTestApplication();
}
