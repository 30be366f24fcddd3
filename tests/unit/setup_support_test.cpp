// The setup-support component on its own: starting values, what a page makes of it, the header
// line, design mode, its timer and how failures reach the user; plus the texts and the scale
// arithmetic it builds its windows from.
#include "app/Template.h"
#include "controls/SetupSupporter.h"
#include "controls/SetupTexts.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <ostream>
#include <string>
#include <vector>

using namespace ui;
namespace ts = ui::testing;

namespace {

// Line end used throughout the help document.
const std::string CRLF = "\r\n";

// The help document, piece by piece, written out independently of the code that builds it.
std::string ExpectedHelpDocument(const std::string& company, const std::string& card, bool series,
                                 bool multiPort, bool cardStrings) {
    // Each piece is appended in the order the document must have; pieces without CRLF run straight
    // into the next.
    std::string d;
    // RTF header with one font and a four-entry colour table; \cf1, \cf2 and \cf3 pick the second,
    // third and fourth entries for the yellow, blue and red paragraphs.
    d +=
        R"x({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}}{\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;}\viewkind4\uc1\pard\f0\fs32\cf0)x" +
        CRLF + R"x({\b )x";
    // The title reads, for example, "Acme AB-12 Series Settings Program".
    d += company;
    d += " ";
    d += card;
    if (series) d += " Series";
    d += R"x( Settings Program}\par\par\fs24)x" + CRLF;
    d +=
        R"x(This program will help you configure the option jumpers and settings associated with this product. You should have the product in-hand when first using this program.\par\par)x" +
        CRLF;
    d +=
        R"x({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)x" +
        CRLF;
    d +=
        R"x({\cf2\fs24\b Blue circles} are informational only. They provide information on standard and optional features of the product family.\par\par)x" +
        CRLF;
    // This paragraph has no CRLF; it continues in the next append.
    d +=
        R"x({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually controlling the hardware device. Run this settings program again once the card is installed. )x";
    d +=
        R"x(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, then perform the {\cf3 calibration circles}.\par\par)x" +
        CRLF;
    d +=
        R"x(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. )x";
    d +=
        R"x(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)x" +
        CRLF;
    // The note sits between the popup paragraph and the cards paragraph.
    if (multiPort) {
        d +=
            R"x({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the configuration options for each port are handled identically; )x";
        d +=
            R"x(this program only shows the setup once, but you need to perform this setup for each group of options on your device.\par\par)x" +
            CRLF;
    }
    // This paragraph names the card twice.
    if (cardStrings)
        d += "To see a list of " + card + " cards installed, click \"Display " + card +
             R"x( Cards Installed" under the File menu.\par\par)x" + CRLF;
    // The closing brace follows the last CRLF, so the document ends with "\r\n}".
    d += "}";
    return d;
}

// A main window that carries nothing but one supporter, loaded from a page definition.
class SupporterHost : public ::testing::Test {
protected:
    // No page is loaded here; each test loads its own through Load.
    void SetUp() override {
        ts::InitTestApplication();
        ts::SetScreenSize(1024, 768);
        RegisterSetupSupporterClass();
    }
    void TearDown() override { ts::DoneTestApplication(); }

    // The property lines are inserted inside the Sup object, each indented and ending with a
    // newline, as the callers write them. AppIdle is hooked only if Sup was found.
    TSetupSupporter* Load(const std::string& supporterProperties) {
        host = Application->CreateForm<TForm>();
        LoadPageText(*host,
                     "object Host: TForm\n  object Sup: TSetupSupporter\n" + supporterProperties +
                         "  end\nend\n",
                     "host");
        auto* sup = dynamic_cast<TSetupSupporter*>(host->FindComponent("Sup"));
        if (sup) Application->OnIdle = [sup](TObject* s, bool& d) { sup->AppIdle(s, d); };
        return sup;
    }

    // The main window's first paint, then the first idle moment, as at program start.
    void StartUp() {
        // Show and pending messages give the first paint; RunIdle then calls the hooked AppIdle.
        host->Show();
        ts::ProcessPendingMessages();
        ts::RunIdle();
    }

    TForm* host = nullptr;
};

} // namespace

// ---------------------------------------------------------------- construction and page

TEST_F(SupporterHost, StartsWithItsConstructorValues) {
    {
        // Built with no owner inside its own block, so it is destroyed before TearDown shuts the
        // application down.
        TSetupSupporter s(nullptr);
        EXPECT_EQ(s.CompanyName, "");
        EXPECT_EQ(s.CardNameA, "");
        EXPECT_EQ(s.CardNameB, "");
        EXPECT_EQ(s.CallHow, "");
        EXPECT_FALSE(s.UseCardNameB);
        EXPECT_FALSE(s.MultiPort);
        EXPECT_EQ(s.Channels, 8);
        EXPECT_TRUE(s.ChangeButtons);
        EXPECT_TRUE(s.bSeries);
        EXPECT_FALSE(s.OnBeginCalib());
        EXPECT_FALSE(s.OnGetCardString);
        EXPECT_FALSE(s.OnGetCalibString);
        EXPECT_FALSE(s.OnStartButtonClick);
        EXPECT_FALSE(s.OnStopButtonClick);
        // No build has run, so every built window and label reads null below.
        EXPECT_FALSE(s.FirstRun());
        EXPECT_FALSE(s.Calibrating());
        EXPECT_FALSE(s.TimerRunning());
        EXPECT_EQ(s.HelpForm(), nullptr);
        EXPECT_EQ(s.TechForm(), nullptr);
        EXPECT_EQ(s.HeaderLabel(), nullptr);
    }
}

// ChangeButtons starts True although its declared default is False, so a page that leaves it
// unwritten must not turn it off; one that writes False does.
TEST_F(SupporterHost, ChangeButtonsStaysTrueUnlessThePageWritesFalse) {
    // The page writes only CompanyName; the other values keep their constructor values.
    TSetupSupporter* sup = Load("    CompanyName = 'Acme'\n");
    ASSERT_NE(sup, nullptr);
    EXPECT_TRUE(sup->ChangeButtons);
    EXPECT_EQ(sup->CompanyName, "Acme");
    EXPECT_TRUE(sup->bSeries);
    EXPECT_EQ(sup->Channels, 8);

    // A second, separate page whose text writes ChangeButtons = False.
    auto* other = Application->CreateForm<TForm>();
    LoadPageText(*other,
                 "object Other: TForm\n  object Sup2: TSetupSupporter\n    ChangeButtons = False\n"
                 "  end\nend\n",
                 "other");
    auto* sup2 = dynamic_cast<TSetupSupporter*>(other->FindComponent("Sup2"));
    ASSERT_NE(sup2, nullptr);
    EXPECT_FALSE(sup2->ChangeButtons);
}

// ---------------------------------------------------------------- header line

struct HeaderCase {
    bool useCardNameB;
    bool series;
    const char* caption;
};
// Names each case in gtest's output by its two flags.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << "UseCardNameB=" << c.useCardNameB << " bSeries=" << c.series;
}

class HeaderCaption : public SupporterHost, public ::testing::WithParamInterface<HeaderCase> {};

// Both flags are set after loading but before StartUp, so the build reads them.
TEST_P(HeaderCaption, NamesTheChosenCardOnly) {
    const HeaderCase& c = GetParam();
    TSetupSupporter* sup = Load("    CompanyName = 'Acme'\n    CardNameA = 'KX-7140'\n"
                                "    CardNameB = 'ZZ-9000'\n");
    ASSERT_NE(sup, nullptr);
    sup->UseCardNameB = c.useCardNameB;
    sup->bSeries = c.series;
    StartUp();
    TLabel* header = sup->HeaderLabel();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Caption(), c.caption);
    // The card that was not chosen appears nowhere, the help document included.
    const std::string unused = c.useCardNameB ? "KX-7140" : "ZZ-9000";
    const std::string chosen = c.useCardNameB ? "ZZ-9000" : "KX-7140";
    ASSERT_NE(sup->HelpForm(), nullptr);
    // The help window's document is checked too, so the unused card name appears in neither place.
    const std::string& doc = sup->HelpForm()->HelpRich->Rtf();
    EXPECT_EQ(doc.find(unused), std::string::npos);
    EXPECT_NE(doc.find("Acme " + chosen), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    FoundCard, HeaderCaption,
    ::testing::Values(HeaderCase{false, false, "KX-7140 Settings Program"},
                      HeaderCase{false, true, "KX-7140 Series Settings Program"},
                      HeaderCase{true, false, "ZZ-9000 Settings Program"},
                      HeaderCase{true, true, "ZZ-9000 Series Settings Program"}));

// ---------------------------------------------------------------- start-up and timer

TEST_F(SupporterHost, DesignModeBuildsNothingAndNeverStartsTheTimer) {
    // Counts are taken before StartUp, so anything the build added would change them.
    TSetupSupporter* sup = Load("    CompanyName = 'Acme'\n    CardNameA = 'KX-7140'\n");
    ASSERT_NE(sup, nullptr);
    sup->SetDesigning(true);
    const int owned = host->ComponentCount();
    const int children = host->ControlCount();
    const size_t forms = Application->Forms().size();
    StartUp();
    // Even in design mode the idle handler removes itself.
    EXPECT_FALSE(Application->OnIdle); // the handler still removes itself
    EXPECT_EQ(host->ComponentCount(), owned);
    EXPECT_EQ(host->ControlCount(), children);
    EXPECT_EQ(Application->Forms().size(), forms);
    EXPECT_EQ(sup->HelpForm(), nullptr);
    EXPECT_EQ(sup->TechForm(), nullptr);
    EXPECT_EQ(sup->HeaderLabel(), nullptr);
    EXPECT_FALSE(sup->FirstRun());
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(ts::DeliverTimerTicks(), 0);
    // Writing OnBeginCalib in design mode does not start the timer either.
    sup->SetOnBeginCalib([](TObject*) {});
    EXPECT_FALSE(ts::AnyTimerRunning());
}

TEST_F(SupporterHost, WritingOnBeginCalibWithNothingPendingLeavesTheTimerStopped) {
    TSetupSupporter* sup = Load("");
    ASSERT_NE(sup, nullptr);
    int calls = 0;
    // Before StartUp nothing is pending, so the write leaves the timer stopped.
    sup->SetOnBeginCalib([&calls](TObject*) { ++calls; });
    EXPECT_TRUE(sup->OnBeginCalib());
    EXPECT_FALSE(ts::AnyTimerRunning());

    // Also after the help window has had its tick.
    StartUp();
    ASSERT_TRUE(sup->TimerRunning());
    EXPECT_EQ(ts::DeliverTimerTicks(), 1);
    ASSERT_FALSE(ts::AnyTimerRunning());
    // Cleared and written again after the help tick; neither write restarts the timer nor calls
    // the handler.
    sup->SetOnBeginCalib(nullptr);
    sup->SetOnBeginCalib([&calls](TObject*) { ++calls; });
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(calls, 0);
}

TEST_F(SupporterHost, WritingOnBeginCalibWhileTheHelpIsPendingKeepsTheTimer) {
    TSetupSupporter* sup = Load("");
    ASSERT_NE(sup, nullptr);
    StartUp();
    // The help window is still pending here, so the timer keeps running and the next tick shows
    // it.
    sup->SetOnBeginCalib([](TObject*) {});
    EXPECT_TRUE(sup->TimerRunning());
    EXPECT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_TRUE(sup->HelpForm()->Visible());
    EXPECT_FALSE(ts::AnyTimerRunning());
}

// The one timer: identifier 1 with a 100 ms period, started at the end of the build, started
// again (its period restarting) by every update while a flag is set, and by the calibration.
TEST_F(SupporterHost, TheTimerIsNumberOneAt100MillisecondsAndEachUpdateRestartsIt) {
    TSetupSupporter* sup = Load("");
    ASSERT_NE(sup, nullptr);
    using Starts = std::vector<ts::TimerStartRecord>;
    // Cleared before StartUp so only starts from the build onward are recorded, each as
    // {identifier, period}.
    ts::ClearTimerStarts();
    StartUp();
    EXPECT_EQ(ts::TimerStarts(), (Starts{{1, 100}}));
    sup->SetOnBeginCalib([](TObject*) {});
    // The write of OnBeginCalib while the help is pending starts the timer again, adding a second
    // {1, 100}.
    EXPECT_EQ(ts::TimerStarts(), (Starts{{1, 100}, {1, 100}}));
    EXPECT_TRUE(sup->TimerRunning());

    // The help window's tick stops it without starting anything.
    EXPECT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(ts::TimerStarts().size(), 2u);

    sup->StartCalibration();
    EXPECT_EQ(ts::TimerStarts(), (Starts{{1, 100}, {1, 100}, {1, 100}}));
    EXPECT_TRUE(sup->TimerRunning());
}

// The idle handler removes itself before it builds, and leaves the application's done flag as it
// finds it: setting it false would keep an idle program spinning.
TEST_F(SupporterHost, AppIdleUnhooksItselfAndLeavesDoneAlone) {
    // AppIdle is called directly with done already true, after the first paint.
    TSetupSupporter* sup = Load("    CardNameA = 'KX-7140'\n");
    ASSERT_NE(sup, nullptr);
    host->Show();
    ts::ProcessPendingMessages();
    bool done = true;
    sup->AppIdle(Application, done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Application->OnIdle);
    ASSERT_NE(sup->HelpForm(), nullptr);
    // The build makes the help window owned by the page and puts the header label on the page.
    EXPECT_EQ(sup->HelpForm()->Owner(), host);
    EXPECT_EQ(sup->HeaderLabel()->Parent(), host);
    EXPECT_TRUE(sup->TimerRunning());
}

// No timer at the end of the build: the standard error box reports it, the idle handler is gone
// for good, and the help window waits for the Help menu.
TEST_F(SupporterHost, RefusedTimerIsReportedAndHelpStaysReachableFromTheMenu) {
    // The main form comes from app/Template.h with its own supporter; timers are refused before
    // its first idle build.
    auto* form = Application->CreateForm<TMainForm>();
    TSetupSupporter* sup = form->SetSup;
    ts::RefuseTimers(true);
    form->Show();
    ts::ProcessPendingMessages();
    // The refusal is reported in a box, not thrown out of RunIdle.
    EXPECT_NO_THROW(ts::RunIdle());

    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_EQ(ts::MessageBoxes()[0].text, "Not enough timers available.");
    EXPECT_EQ(ts::MessageBoxes()[0].caption, Application->Title);
    EXPECT_EQ(ts::MessageBoxes()[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(Application->OnIdle);
    // FirstRun stays set because no tick came to clear it.
    EXPECT_TRUE(sup->FirstRun());
    EXPECT_FALSE(ts::AnyTimerRunning());
    ASSERT_NE(sup->HelpForm(), nullptr);
    ASSERT_NE(sup->TechForm(), nullptr);
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "KX-7140 Settings Program");

    // Nothing is retried and nothing opens by itself.
    ts::RefuseTimers(false);
    // The idle handler is gone, so a second idle moment builds nothing and starts no timer.
    ts::RunIdle();
    EXPECT_EQ(ts::DeliverTimerTicks(), 0);
    EXPECT_FALSE(sup->HelpForm()->Visible());
    EXPECT_EQ(ts::MessageBoxes().size(), 1u);

    // The Help menu item is now the only way the help window opens.
    form->Howtousethisprogram1->Click();
    EXPECT_TRUE(sup->HelpForm()->Visible());
}

TEST_F(SupporterHost, ExceptionInATickIsReportedAndTheProgramGoesOn) {
    TSetupSupporter* sup = Load("    CardNameA = 'KX-7140'\n");
    ASSERT_NE(sup, nullptr);
    StartUp();
    ASSERT_NE(sup->HelpForm(), nullptr);
    int shows = 0;
    // Throws only on the first show, after the window has been made visible.
    sup->HelpForm()->OnShow = [&shows](TObject*) {
        if (++shows == 1) throw Exception("Help text unavailable");
    };

    // The exception is caught and reported inside the tick; nothing propagates out of
    // DeliverTimerTicks.
    EXPECT_NO_THROW(EXPECT_EQ(ts::DeliverTimerTicks(), 1));
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_EQ(ts::MessageBoxes()[0].text, "Help text unavailable.");
    EXPECT_EQ(ts::MessageBoxes()[0].flags, MB_OK | MB_ICONERROR);
    // What the tick did before the exception stands.
    EXPECT_TRUE(sup->HelpForm()->Visible());

    // The program goes on: the next tick finishes the job and stops the timer.
    EXPECT_EQ(ts::DeliverTimerTicks(), 1);
    // The second tick finishes the first-run work, clears FirstRun and stops the timer.
    EXPECT_FALSE(sup->FirstRun());
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(ts::MessageBoxes().size(), 1u);
}

// ---------------------------------------------------------------- help document

struct DocCase {
    const char* company;
    const char* card;
    bool series, multiPort, cardStrings;
};
void PrintTo(const DocCase& c, std::ostream* os) {
    *os << "'" << c.company << "' '" << c.card << "' series=" << c.series
        << " multiPort=" << c.multiPort << " cardStrings=" << c.cardStrings;
}

// BuildHelpDocument is called directly, so no application is set up.
class HelpDocument : public ::testing::TestWithParam<DocCase> {};

TEST_P(HelpDocument, IsThePiecesInOrder) {
    const DocCase& c = GetParam();
    // The braced argument lists the fields in the order company, card, series, multiPort,
    // cardStrings.
    EXPECT_EQ(BuildHelpDocument({c.company, c.card, c.series, c.multiPort, c.cardStrings}),
              ExpectedHelpDocument(c.company, c.card, c.series, c.multiPort, c.cardStrings));
}

// Each flag alone, all three together, and empty names.
INSTANTIATE_TEST_SUITE_P(Variants, HelpDocument,
                         ::testing::Values(DocCase{"Telvar", "KX-7140", false, false, false},
                                           DocCase{"Telvar", "KX-7140", true, false, false},
                                           DocCase{"Telvar", "KX-7140", false, true, false},
                                           DocCase{"Telvar", "KX-7140", false, false, true},
                                           DocCase{"Acme", "AB-12", true, true, true},
                                           DocCase{"", "", false, false, false}));

// Independent of the assembled reference: where the optional paragraphs sit.
TEST(HelpDocumentText, NoteComesBeforeTheCardsParagraphAndTheCardIsNamedTwice) {
    // Positions are compared, so this holds even if the reference builder above shares a mistake
    // with the code.
    std::string d = BuildHelpDocument({"Telvar", "KX-7140", false, true, true});
    size_t popup = d.find("remain on-screen. You can have all");
    size_t note = d.find("{\\fs32\\b Note:}");
    size_t cards = d.find("To see a list of KX-7140 cards installed, click \"Display KX-7140 Cards "
                          "Installed\" under the File menu.\\par\\par\r\n");
    ASSERT_NE(popup, std::string::npos);
    ASSERT_NE(note, std::string::npos);
    ASSERT_NE(cards, std::string::npos);
    EXPECT_LT(popup, note);
    EXPECT_LT(note, cards);
    EXPECT_EQ(d.substr(d.size() - 3), "\r\n}");
    // Two spaces after \emdash: the control word's delimiter space plus one visible space.
    EXPECT_NE(d.find("\\emdash  the configuration"), std::string::npos);
}

// ---------------------------------------------------------------- scale arithmetic

struct ScaleCase {
    int width, height;
    double factor;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class HelpScaleTable : public ::testing::TestWithParam<ScaleCase> {};

// Every row fits the smaller of width/800 and height/450, raised to 1.0: 1024x768 gives min(1.28,
// 1.71) = 1.28; 1920x1080 gives min(2.4, 2.4) = 2.4; 640x480 gives 0.8, raised to 1.0; negative
// and zero sizes give 1.0.
TEST_P(HelpScaleTable, IsTheSmallerRatioButNeverBelowOne) {
    const ScaleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(HelpScale(c.width, c.height), c.factor);
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpScaleTable,
                         ::testing::Values(ScaleCase{800, 600, 1.0}, ScaleCase{1024, 768, 1.28},
                                           ScaleCase{1920, 1080, 2.4}, ScaleCase{1200, 675, 1.5},
                                           ScaleCase{640, 480, 1.0}, ScaleCase{0, 0, 1.0},
                                           ScaleCase{4000, 450, 1.0}, ScaleCase{800, 4000, 1.0},
                                           ScaleCase{-1024, -768, 1.0}));

// Halfway cases go to the even neighbour: 457.5 to 458, 456.5 to 456, -0.5 to 0, -1.5 to -2. Other
// values go to the nearest integer: 176.64 to 177, -2.6 to -3.
TEST(RoundHalfEvenTable, HalfwayGoesToTheEvenNeighbour) {
    struct {
        double v;
        int expected;
    } cases[] = {{457.5, 458},  {456.5, 456}, {0.5, 0},  {1.5, 2},   {2.5, 2},   {390.4, 390},
                 {176.64, 177}, {331.2, 331}, {-0.5, 0}, {-1.5, -2}, {-2.6, -3}, {305.0, 305}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;

    // A caller's rounding mode does not leak into the result, and is left as it was.
    const int saved = std::fegetround();
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_EQ(RoundHalfEven(390.4), 390);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(saved);
}
